#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "desktop_appearance/accent_color.h"
#include "desktop_appearance/appearance_source.h"

namespace quorvel::desktop_appearance {

struct DesktopAppearance {
  std::optional<Rgb> accent;
  bool use_mica_sidebar = false;
};

// The translucent sidebar exists from Windows 11, which starts at build 22000; no build
// number gives false.
bool uses_mica_sidebar(std::optional<std::uint32_t> build_number);

DesktopAppearance read_desktop_appearance(AppearanceSource& source);

// The command's answer: the five keys always present, in the order the page reads them; the
// four colours are null together when there is no accent.
nlohmann::ordered_json appearance_json(const DesktopAppearance& appearance);

}  // namespace quorvel::desktop_appearance
