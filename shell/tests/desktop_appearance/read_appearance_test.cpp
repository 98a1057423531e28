#include <gtest/gtest.h>

#include <vector>

#include "desktop_appearance/desktop_appearance.h"
#include "fake_sources.h"

namespace quorvel::platform::windows {
namespace {

using desktop_appearance::appearance_json;
using desktop_appearance::read_desktop_appearance;
using desktop_appearance::uses_mica_sidebar;

bool read_use_mica_sidebar(WindowsDesktop& desktop) {
  return uses_mica_sidebar(read_build_number(desktop));
}

constexpr auto kUser = RegistryHive::kCurrentUser;
constexpr auto kMachine = RegistryHive::kLocalMachine;
constexpr char kDwm[] = R"(Software\Microsoft\Windows\DWM)";
constexpr char kExplorer[] = R"(Software\Microsoft\Windows\CurrentVersion\Explorer\Accent)";
constexpr char kVersion[] = R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)";

using FailAt = FakeUiSettings::FailAt;

RegistryValue dword(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return {RegistryType::kDword, {red, green, blue, 0xff}};
}

struct RegistryEntry {
  FakeSources::Location where;
  RegistryValue value;
};

TEST(ReadAccentTest, TakesTheFirstSourceThatAnswers) {
  const std::optional<FakeUiSettings> kAnswering{{FailAt::kNothing, {0x40, 0, 120, 212}}};
  const RegistryEntry dwm{{kUser, kDwm, "AccentColor"}, dword(1, 2, 3)};
  const RegistryEntry menu{{kUser, kExplorer, "AccentColorMenu"}, dword(4, 5, 6)};
  const RegistryEntry start{{kUser, kExplorer, "StartColorMenu"}, dword(7, 8, 9)};
  const struct {
    const char* name;
    std::optional<FakeUiSettings> settings;
    std::vector<RegistryEntry> registry;
    std::optional<Rgb> accent;
  } cases[] = {
      {"settings object, alpha ignored", kAnswering, {dwm, menu, start}, Rgb{0, 120, 212}},
      {"settings fail to activate", FakeUiSettings{FailAt::kActivate, {}}, {dwm}, Rgb{1, 2, 3}},
      {"settings lack the colour interface",
       FakeUiSettings{FailAt::kQuery, {}},
       {dwm},
       Rgb{1, 2, 3}},
      {"settings colour call fails", FakeUiSettings{FailAt::kColorValue, {}}, {dwm}, Rgb{1, 2, 3}},
      {"DWM missing", std::nullopt, {menu, start}, Rgb{4, 5, 6}},
      {"DWM of another type",
       std::nullopt,
       {{dwm.where, {RegistryType::kOther, {1, 2, 3, 0xff}}}, menu},
       Rgb{4, 5, 6}},
      {"DWM of another size",
       std::nullopt,
       {{dwm.where, {RegistryType::kDword, {1, 2, 3}}}, menu},
       Rgb{4, 5, 6}},
      {"DWM under the machine hive",
       std::nullopt,
       {{{kMachine, kDwm, "AccentColor"}, dword(1, 2, 3)}, menu},
       Rgb{4, 5, 6}},
      {"only the start menu colour", std::nullopt, {start}, Rgb{7, 8, 9}},
      {"nothing readable", FakeUiSettings{FailAt::kActivate, {}}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    FakeSources sources;
    sources.ui_settings = c.settings;
    for (const auto& entry : c.registry) sources.values[entry.where] = entry.value;
    EXPECT_EQ(read_accent(sources), c.accent) << c.name;
  }
}

TEST(ReadAccentTest, AsksTheSettingsObjectForTheAccentColorType) {
  FakeSources sources;
  sources.ui_settings.emplace(FailAt::kNothing, Argb{0xff, 9, 9, 9});
  read_accent(sources);
  EXPECT_EQ(sources.ui_settings->asked_color_type, 5);
}

TEST(ReadUseMicaSidebarTest, IsTrueFromWindows11Builds) {
  const struct {
    std::optional<std::string> build_number;
    std::optional<std::string> build;
    bool expected;
  } cases[] = {
      {"22621", {}, true},
      {"22000", {}, true},
      {"19045", {}, false},
      {"21999", {}, false},
      {"+22000", {}, true},
      {"022000", {}, true},
      {"4294967295", {}, true},
      {"4294967296", {}, false},
      // 2^32 + 22000: wrapping instead of failing would read build 22000.
      {"4294989296", {}, false},
      {"99999999999999999999", {}, false},
      {"", {}, false},
      {"abc", {}, false},
      {"+", {}, false},
      {"++22000", {}, false},
      {"-22000", {}, false},
      {" 22000", {}, false},
      {"22000 ", {}, false},
      {"22000.1", {}, false},
      // CurrentBuild stands in only when CurrentBuildNumber cannot be read at all.
      {std::nullopt, "22621", true},
      {std::nullopt, "19045", false},
      {std::nullopt, "abc", false},
      {"abc", "22621", false},
      {"19045", "22621", false},
      {std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    FakeSources sources;
    if (c.build_number)
      sources.strings[{kMachine, kVersion, "CurrentBuildNumber"}] = *c.build_number;
    if (c.build) sources.strings[{kMachine, kVersion, "CurrentBuild"}] = *c.build;
    EXPECT_EQ(read_use_mica_sidebar(sources), c.expected)
        << "CurrentBuildNumber " << c.build_number.value_or("(unreadable)") << ", CurrentBuild "
        << c.build.value_or("(unreadable)");
  }
}

TEST(ReadUseMicaSidebarTest, ReadsTheBuildFromTheMachineHive) {
  FakeSources sources;
  sources.strings[{kUser, kVersion, "CurrentBuildNumber"}] = "22621";
  EXPECT_FALSE(read_use_mica_sidebar(sources));
}

TEST(AppearanceJsonTest, WritesTheFiveKeysInOrder) {
  FakeSources with_accent;
  with_accent.values[{kUser, kDwm, "AccentColor"}] = {RegistryType::kDword,
                                                      {0x00, 0x78, 0xd4, 0xff}};
  with_accent.strings[{kMachine, kVersion, "CurrentBuildNumber"}] = "19045";
  WindowsAppearanceSource with_accent_source(with_accent);
  EXPECT_EQ(appearance_json(read_desktop_appearance(with_accent_source)).dump(),
            R"({"accentColor":"#0078d4","accentTextColor":"#000000","highlightColor":"#0078d4",)"
            R"("highlightTextColor":"#000000","useMicaSidebar":false})");

  FakeSources without_accent;
  without_accent.ui_settings.emplace(FailAt::kColorValue, Argb{});
  without_accent.strings[{kMachine, kVersion, "CurrentBuildNumber"}] = "22621";
  WindowsAppearanceSource without_accent_source(without_accent);
  EXPECT_EQ(appearance_json(read_desktop_appearance(without_accent_source)).dump(),
            R"({"accentColor":null,"accentTextColor":null,"highlightColor":null,)"
            R"("highlightTextColor":null,"useMicaSidebar":true})");
}

}  // namespace
}  // namespace quorvel::platform::windows
