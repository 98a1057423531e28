#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvel::platform::windows {

// An unsigned 32-bit decimal number with an optional leading "+"; nothing for an empty text,
// any other character or a value beyond 32 bits.
std::optional<std::uint32_t> parse_build_number(std::string_view text);

}  // namespace quorvel::platform::windows
