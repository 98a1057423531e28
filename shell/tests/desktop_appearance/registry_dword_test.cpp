#include "platform/windows/registry_dword.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvel::platform::windows {
namespace {

using desktop_appearance::Rgb;

TEST(RegistryDwordTest, DecodesOnlyFourByteDwords) {
  constexpr auto kLittle = RegistryType::kDword;
  constexpr auto kBig = RegistryType::kDwordBigEndian;
  constexpr Rgb kBlue{0, 120, 212};
  const struct {
    const char* name;
    RegistryValue value;
    std::optional<Rgb> accent;
  } cases[] = {
      {"little-endian, lowest byte red", {kLittle, {0x00, 0x78, 0xd4, 0xff}}, kBlue},
      {"little-endian, highest byte ignored", {kLittle, {0x00, 0x78, 0xd4, 0x00}}, kBlue},
      {"big-endian, byte-swapped", {kBig, {0xff, 0xd4, 0x78, 0x00}}, kBlue},
      {"big-endian, highest byte ignored", {kBig, {0x12, 0xd4, 0x78, 0x00}}, kBlue},
      {"another type", {RegistryType::kOther, {0x00, 0x78, 0xd4, 0xff}}, std::nullopt},
      {"empty", {kLittle, {}}, std::nullopt},
      {"three bytes", {kLittle, {0x00, 0x78, 0xd4}}, std::nullopt},
      {"five bytes", {kLittle, {0x00, 0x78, 0xd4, 0xff, 0x00}}, std::nullopt},
      {"eight bytes", {kLittle, {0x00, 0x78, 0xd4, 0xff, 0, 0, 0, 0}}, std::nullopt},
      {"big-endian, eight bytes", {kBig, {0, 0, 0, 0, 0xff, 0xd4, 0x78, 0x00}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_accent_dword(c.value), c.accent) << c.name;
}

}  // namespace
}  // namespace quorvel::platform::windows
