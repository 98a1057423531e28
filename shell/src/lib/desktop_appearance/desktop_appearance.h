#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "lib/desktop_appearance/accent_color.h"
#include "lib/desktop_appearance/appearance_sources.h"

namespace quorvel::desktop_appearance {

struct DesktopAppearance {
  std::optional<Rgb> accent;
  bool use_mica_sidebar = false;
};

// The first accent that can be read: the settings object, then the DWM "AccentColor", then
// the Explorer "AccentColorMenu" and "StartColorMenu".
std::optional<Rgb> read_accent(AppearanceSources& sources);

// True on Windows 11, judged by "CurrentBuildNumber" or, when that cannot be read,
// "CurrentBuild". A text that cannot be parsed gives false.
bool read_use_mica_sidebar(AppearanceSources& sources);

DesktopAppearance read_desktop_appearance(AppearanceSources& sources);

// The command's answer: the five keys always present, in the order the page reads them; the
// four colours are null together when there is no accent.
nlohmann::ordered_json appearance_json(const DesktopAppearance& appearance);

}  // namespace quorvel::desktop_appearance
