#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "desktop_appearance/accent_color.h"

namespace quorvel::desktop_appearance {

// What the desktop tells about its looks; each platform answers from its own settings. Every
// call reads afresh; nothing is what cannot be read (or does not exist there).
class AppearanceSource {
 public:
  virtual ~AppearanceSource() = default;
  virtual std::optional<Rgb> accent() = 0;
  // The operating system's build number.
  virtual std::optional<std::uint32_t> build_number() = 0;
};

using AppearanceSourceFactory = std::unique_ptr<AppearanceSource> (*)();

}  // namespace quorvel::desktop_appearance
