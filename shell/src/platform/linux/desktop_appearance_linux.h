#pragma once

#include <optional>

#include "desktop_appearance/accent_color.h"

namespace quorvel::platform::linux_gtk {

// The current GTK theme's selected-background colour ("theme_selected_bg_color") as a
// window sees it; nothing before GTK has a display or when the theme does not define it.
// Main thread only.
std::optional<desktop_appearance::Rgb> gtk_theme_accent();

}  // namespace quorvel::platform::linux_gtk
