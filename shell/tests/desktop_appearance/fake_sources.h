#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "desktop_appearance/accent_color.h"
#include "platform/windows/windows_desktop.h"

namespace quorvel::desktop_appearance {

inline void PrintTo(const Rgb& color, std::ostream* out) { *out << to_hex(color); }

}  // namespace quorvel::desktop_appearance

namespace quorvel::platform::windows {

using desktop_appearance::Rgb;

// A settings object that answers `color` or fails at the chosen step.
class FakeUiSettings final : public UiSettingsObject {
 public:
  enum class FailAt { kNothing, kActivate, kQuery, kColorValue };

  FakeUiSettings(FailAt fail_at, Argb color) : fail_at_(fail_at), color_(color) {}

  bool activate() override { return fail_at_ != FailAt::kActivate; }
  bool query_color_interface() override { return fail_at_ != FailAt::kQuery; }
  std::optional<Argb> color_value(int ui_color_type) override {
    asked_color_type = ui_color_type;
    if (fail_at_ == FailAt::kColorValue) return std::nullopt;
    return color_;
  }

  int asked_color_type = -1;

 private:
  FailAt fail_at_;
  Argb color_;
};

// A registry held in maps, with an optional settings object in front of it.
class FakeSources final : public WindowsDesktop {
 public:
  using Location = std::tuple<RegistryHive, std::string, std::string>;

  std::optional<FakeUiSettings> ui_settings;
  std::map<Location, RegistryValue> values;
  std::map<Location, std::string> strings;

  std::optional<Rgb> settings_accent() override {
    if (!ui_settings) return std::nullopt;
    return accent_from_ui_settings(*ui_settings);
  }

  std::optional<RegistryValue> read_registry_value(RegistryHive hive, std::string_view key,
                                                   std::string_view name) override {
    const auto it = values.find(Location{hive, key, name});
    if (it == values.end()) return std::nullopt;
    return it->second;
  }

  std::optional<std::string> read_registry_string(RegistryHive hive, std::string_view key,
                                                  std::string_view name) override {
    const auto it = strings.find(Location{hive, key, name});
    if (it == strings.end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace quorvel::platform::windows
