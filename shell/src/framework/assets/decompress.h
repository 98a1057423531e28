// Decoding of one table entry.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "framework/assets/asset_table.h"

namespace quorvel::framework {

// A table entry whose bytes are not one complete Brotli stream of exactly its original size.
class AssetDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The entry's original bytes. Throws AssetDecodeError when the stream is corrupt, truncated, has
// trailing bytes, or decodes to a size other than `original_size`.
std::vector<std::uint8_t> decompress_asset(const AssetEntry& entry);

}  // namespace quorvel::framework
