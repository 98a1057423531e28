#include "platform/windows/windows_desktop.h"

#include <array>
#include <utility>

#include "platform/windows/build_number.h"

namespace quorvel::platform::windows {
namespace {

using desktop_appearance::Rgb;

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

std::optional<Rgb> read_accent(WindowsDesktop& desktop) {
  if (auto accent = desktop.settings_accent()) return accent;
  for (const auto& [key, name] : kRegistryAccents) {
    const auto value = desktop.read_registry_value(RegistryHive::kCurrentUser, key, name);
    if (!value) continue;
    if (auto accent = decode_accent_dword(*value)) return accent;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> read_build_number(WindowsDesktop& desktop) {
  auto text = desktop.read_registry_string(RegistryHive::kLocalMachine, kWindowsVersionKey,
                                           "CurrentBuildNumber");
  if (!text)
    text = desktop.read_registry_string(RegistryHive::kLocalMachine, kWindowsVersionKey,
                                        "CurrentBuild");
  if (!text) return std::nullopt;
  return parse_build_number(*text);
}

}  // namespace quorvel::platform::windows
