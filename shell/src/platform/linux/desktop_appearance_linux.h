#pragma once

#include <memory>
#include <optional>

#include "lib/desktop_appearance/appearance_sources.h"

namespace quorvel::platform::linux_gtk {

// The current GTK theme's selected-background colour ("theme_selected_bg_color") as a
// window sees it; nothing before GTK has a display or when the theme does not define it.
// Main thread only.
std::optional<desktop_appearance::Rgb> gtk_theme_accent();

// The theme's accent and no registry, so the Windows 11 flag is always false.
std::unique_ptr<desktop_appearance::AppearanceSources> make_gtk_appearance_sources();

}  // namespace quorvel::platform::linux_gtk
