#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/desktop_appearance/accent_color.h"
#include "lib/desktop_appearance/registry_dword.h"

namespace quorvel::desktop_appearance {

enum class RegistryHive { kCurrentUser, kLocalMachine };

// Where the desktop keeps its accent colour and build number. Every read is fresh; a value
// that cannot be read is nullopt. Key and value names are ASCII.
class AppearanceSources {
 public:
  virtual ~AppearanceSources() = default;

  // The accent from the desktop's own settings object (the runtime UI settings on Windows,
  // the GTK theme on Linux).
  virtual std::optional<Rgb> settings_accent() = 0;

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
std::optional<Rgb> accent_from_ui_settings(UiSettingsObject& settings);

}  // namespace quorvel::desktop_appearance
