#pragma once

#include <memory>

#include "desktop_appearance/appearance_source.h"

namespace quorvel::platform {

// This desktop's appearance settings (the GTK theme on Linux; the runtime UI settings and
// the registry on Windows).
std::unique_ptr<desktop_appearance::AppearanceSource> make_appearance_source();

}  // namespace quorvel::platform
