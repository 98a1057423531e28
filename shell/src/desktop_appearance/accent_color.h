#pragma once

#include <cstdint>
#include <string>

namespace quorvel::desktop_appearance {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// "#" and two lower-case hex digits per channel, red first.
std::string to_hex(Rgb color);

// "#000000" or "#ffffff", whichever contrasts more with `background` by the WCAG 2 rule;
// black wins a tie.
std::string readable_text_color(Rgb background);

}  // namespace quorvel::desktop_appearance
