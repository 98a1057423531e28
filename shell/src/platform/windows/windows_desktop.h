#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "desktop_appearance/accent_color.h"
#include "desktop_appearance/appearance_source.h"
#include "platform/windows/registry_dword.h"

// How the appearance is read on Windows, apart from the system calls (which
// desktop_appearance_windows.cpp and registry.cpp make): kept free of Windows headers so that
// the order of the sources can be tested anywhere.
namespace quorvel::platform::windows {

enum class RegistryHive { kCurrentUser, kLocalMachine };

// Where Windows keeps its accent colour and build number. Every read is fresh; a value that
// cannot be read is nullopt. Key and value names are ASCII.
class WindowsDesktop {
 public:
  virtual ~WindowsDesktop() = default;

  // The accent from the runtime UI settings object.
  virtual std::optional<desktop_appearance::Rgb> settings_accent() = 0;

  virtual std::optional<RegistryValue> read_registry_value(RegistryHive hive, std::string_view key,
                                                           std::string_view name) = 0;

  virtual std::optional<std::string> read_registry_string(RegistryHive hive, std::string_view key,
                                                          std::string_view name) = 0;
};

// A colour as the runtime UI settings object answers it.
struct Argb {
  std::uint8_t alpha = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The runtime UI settings object, one step per call so that a failure at any step can be
// handled (and tested) the same way. An implementation keeps what the earlier steps produced.
class UiSettingsObject {
 public:
  virtual ~UiSettingsObject() = default;
  virtual bool activate() = 0;
  // Asks the activated object for the interface that answers colour values.
  virtual bool query_color_interface() = 0;
  virtual std::optional<Argb> color_value(int ui_color_type) = 0;
};

// The UI colour type of the accent.
inline constexpr int kUiColorTypeAccent = 5;

// The accent from the settings object, alpha dropped; nothing when any step fails.
std::optional<desktop_appearance::Rgb> accent_from_ui_settings(UiSettingsObject& settings);

// The first accent that can be read: the settings object, then the DWM "AccentColor", then
// the Explorer "AccentColorMenu" and "StartColorMenu".
std::optional<desktop_appearance::Rgb> read_accent(WindowsDesktop& desktop);

// "CurrentBuildNumber" or, when that cannot be read, "CurrentBuild"; nothing for a text that
// cannot be parsed.
std::optional<std::uint32_t> read_build_number(WindowsDesktop& desktop);

// The platform-neutral answers over a desktop.
class WindowsAppearanceSource final : public desktop_appearance::AppearanceSource {
 public:
  explicit WindowsAppearanceSource(WindowsDesktop& desktop) : desktop_(desktop) {}
  std::optional<desktop_appearance::Rgb> accent() override { return read_accent(desktop_); }
  std::optional<std::uint32_t> build_number() override { return read_build_number(desktop_); }

 private:
  WindowsDesktop& desktop_;
};

}  // namespace quorvel::platform::windows
