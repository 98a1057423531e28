#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::desktop_appearance {

// An unsigned 32-bit decimal number with an optional leading "+"; nothing for an empty text,
// any other character or a value beyond 32 bits.
std::optional<std::uint32_t> parse_build_number(std::string_view text);

// Windows 11 starts at build 22000.
inline bool is_windows_11_build(std::uint32_t build) { return build > 21999; }

}  // namespace quorvel::desktop_appearance
