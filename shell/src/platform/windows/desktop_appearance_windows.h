#pragma once

#include <memory>

#include "lib/desktop_appearance/appearance_sources.h"

namespace quorvel::platform::windows {

// The runtime UI settings object and the registry of this machine and user.
std::unique_ptr<desktop_appearance::AppearanceSources> make_windows_appearance_sources();

}  // namespace quorvel::platform::windows
