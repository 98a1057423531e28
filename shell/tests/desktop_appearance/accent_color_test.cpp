#include "desktop_appearance/accent_color.h"

#include <gtest/gtest.h>

namespace quorvel::desktop_appearance {
namespace {

TEST(AccentColorTest, FormatsAsLowerCaseHexRedFirst) {
  const struct {
    Rgb color;
    const char* hex;
  } cases[] = {
      {{0, 120, 212}, "#0078d4"}, {{255, 185, 0}, "#ffb900"},   {{10, 11, 171}, "#0a0bab"},
      {{0, 0, 0}, "#000000"},     {{255, 255, 255}, "#ffffff"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_hex(c.color), c.hex) << c.hex;
}

TEST(AccentColorTest, PicksTheTextColorWithTheHigherWcagContrast) {
  const struct {
    Rgb background;
    const char* text;
  } cases[] = {
      // Luminance 0.1819: 4.637 against black, 4.529 against white.
      {{0, 120, 212}, "#000000"},
      {{255, 185, 0}, "#000000"},
      {{136, 23, 152}, "#ffffff"},
      // The greys on either side of the point where both contrasts are equal.
      {{118, 118, 118}, "#000000"},
      {{117, 117, 117}, "#ffffff"},
      {{0, 0, 0}, "#ffffff"},
      {{255, 255, 255}, "#000000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readable_text_color(c.background), c.text) << to_hex(c.background);
}

}  // namespace
}  // namespace quorvel::desktop_appearance
