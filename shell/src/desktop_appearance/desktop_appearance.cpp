#include "desktop_appearance/desktop_appearance.h"

namespace quorvel::desktop_appearance {

bool uses_mica_sidebar(std::optional<std::uint32_t> build_number) {
  return build_number && *build_number > 21999;
}

DesktopAppearance read_desktop_appearance(AppearanceSource& source) {
  auto accent = source.accent();
  return DesktopAppearance{accent, uses_mica_sidebar(source.build_number())};
}

nlohmann::ordered_json appearance_json(const DesktopAppearance& appearance) {
  nlohmann::ordered_json color = nullptr;
  nlohmann::ordered_json text_color = nullptr;
  if (appearance.accent) {
    color = to_hex(*appearance.accent);
    text_color = readable_text_color(*appearance.accent);
  }
  nlohmann::ordered_json result = nlohmann::ordered_json::object();
  result["accentColor"] = color;
  result["accentTextColor"] = text_color;
  result["highlightColor"] = color;
  result["highlightTextColor"] = text_color;
  result["useMicaSidebar"] = appearance.use_mica_sidebar;
  return result;
}

}  // namespace quorvel::desktop_appearance
