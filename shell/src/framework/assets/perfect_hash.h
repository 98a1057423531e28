// Hash-and-displace perfect hashing shared by the table generator and the run-time lookup. A key's
// 64-bit hash picks its bucket; the bucket's displacement, found at build time, sends every key of
// the bucket to its own slot. Changing anything here changes the generated tables' layout, which
// is fine because they are always regenerated with the library they are built against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel::framework::perfect_hash {

// FNV-1a over the key's bytes.
constexpr std::uint64_t key_hash(std::string_view key) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : key) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// The finaliser of SplitMix64: spreads FNV's weak high-order mixing over all bits, so that every
// displacement yields an effectively independent slot.
constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

constexpr std::size_t bucket_of(std::uint64_t hash, std::size_t bucket_count) {
  return static_cast<std::size_t>(mix(hash) % bucket_count);
}

constexpr std::size_t slot_of(std::uint64_t hash, std::uint32_t displacement,
                              std::size_t slot_count) {
  return static_cast<std::size_t>(mix(hash + (displacement + 1ULL) * 0x9e3779b97f4a7c15ULL) %
                                  slot_count);
}

}  // namespace quorvel::framework::perfect_hash
