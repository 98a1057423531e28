#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::embed {

// One Brotli stream at the highest quality: the table is built once and read many times.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::embed
