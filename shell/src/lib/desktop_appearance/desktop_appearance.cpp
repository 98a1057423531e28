#include "lib/desktop_appearance/desktop_appearance.h"

#include <array>
#include <string_view>
#include <utility>

#include "lib/desktop_appearance/build_number.h"

namespace quorvel::desktop_appearance {
namespace {

constexpr std::string_view kDwmKey = R"(Software\Microsoft\Windows\DWM)";
constexpr std::string_view kExplorerAccentKey =
    R"(Software\Microsoft\Windows\CurrentVersion\Explorer\Accent)";
constexpr std::string_view kWindowsVersionKey = R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)";

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kRegistryAccents{{
    {kDwmKey, "AccentColor"},
    {kExplorerAccentKey, "AccentColorMenu"},
    {kExplorerAccentKey, "StartColorMenu"},
}};

}  // namespace

std::optional<Rgb> accent_from_ui_settings(UiSettingsObject& settings) {
  if (!settings.activate() || !settings.query_color_interface()) return std::nullopt;
  const std::optional<Argb> color = settings.color_value(kUiColorTypeAccent);
  if (!color) return std::nullopt;
  return Rgb{color->red, color->green, color->blue};
}

std::optional<Rgb> read_accent(AppearanceSources& sources) {
  if (auto accent = sources.settings_accent()) return accent;
  for (const auto& [key, name] : kRegistryAccents) {
    const auto value = sources.read_registry_value(RegistryHive::kCurrentUser, key, name);
    if (!value) continue;
    if (auto accent = decode_accent_dword(*value)) return accent;
  }
  return std::nullopt;
}

bool read_use_mica_sidebar(AppearanceSources& sources) {
  auto text = sources.read_registry_string(RegistryHive::kLocalMachine, kWindowsVersionKey,
                                           "CurrentBuildNumber");
  if (!text)
    text = sources.read_registry_string(RegistryHive::kLocalMachine, kWindowsVersionKey,
                                        "CurrentBuild");
  if (!text) return false;
  const auto build = parse_build_number(*text);
  return build && is_windows_11_build(*build);
}

DesktopAppearance read_desktop_appearance(AppearanceSources& sources) {
  return DesktopAppearance{read_accent(sources), read_use_mica_sidebar(sources)};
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
