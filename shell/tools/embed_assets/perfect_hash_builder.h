// Build-time search for the displacements of the table's perfect hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorvel::embed {

struct PerfectHashLayout {
  std::vector<std::uint32_t> displacements;  // one per bucket
  std::vector<std::size_t> slot_of_key;      // slot of keys[i]; a permutation of 0..n-1
};

// A minimal perfect hash over `keys` (one slot per key) for the lookup in
// framework/assets/perfect_hash.h. Throws EmbedError for no keys, duplicate keys, or keys whose
// hashes collide in full.
PerfectHashLayout build_perfect_hash(std::span<const std::string> keys);

}  // namespace quorvel::embed
