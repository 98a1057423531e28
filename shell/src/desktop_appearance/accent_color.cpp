#include "desktop_appearance/accent_color.h"

#include <cmath>
#include <cstdio>

namespace quorvel::desktop_appearance {
namespace {

double linear_channel(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::string to_hex(Rgb color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.red, color.green, color.blue);
  return text;
}

std::string readable_text_color(Rgb background) {
  const double luminance = 0.2126 * linear_channel(background.red) +
                           0.7152 * linear_channel(background.green) +
                           0.0722 * linear_channel(background.blue);
  const double contrast_with_black = (luminance + 0.05) / 0.05;
  const double contrast_with_white = 1.05 / (luminance + 0.05);
  return contrast_with_black >= contrast_with_white ? "#000000" : "#ffffff";
}

}  // namespace quorvel::desktop_appearance
