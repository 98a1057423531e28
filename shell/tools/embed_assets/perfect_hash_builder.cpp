#include "perfect_hash_builder.h"

#include <algorithm>
#include <numeric>

#include "embed_error.h"
#include "framework/assets/perfect_hash.h"

namespace quorvel::embed {
namespace ph = quorvel::framework::perfect_hash;

namespace {

// Average keys per bucket: fewer buckets make a smaller table, more make the search faster.
constexpr std::size_t kKeysPerBucket = 4;
// A bucket of k keys fits with probability about (free slots / slots)^k per displacement, so a
// search this long only fails for pathological inputs.
constexpr std::uint32_t kMaxDisplacement = 1U << 24;

}  // namespace

PerfectHashLayout build_perfect_hash(std::span<const std::string> keys) {
  const std::size_t n = keys.size();
  if (n == 0) throw EmbedError("cannot build a perfect hash without keys");

  std::vector<std::uint64_t> hashes(n);
  std::transform(keys.begin(), keys.end(), hashes.begin(),
                 [](const std::string& key) { return ph::key_hash(key); });

  const std::size_t bucket_count = (n + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t key = 0; key < n; ++key) {
    buckets[ph::bucket_of(hashes[key], bucket_count)].push_back(key);
  }
  // Larger buckets first, while most slots are still free; ties by index keep the output stable.
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  PerfectHashLayout layout{std::vector<std::uint32_t>(bucket_count, 0),
                           std::vector<std::size_t>(n, 0)};
  std::vector<bool> taken(n, false);
  std::vector<std::size_t> candidate;
  for (std::size_t bucket : order) {
    const std::vector<std::size_t>& members = buckets[bucket];
    if (members.empty()) continue;
    for (std::size_t a = 0; a < members.size(); ++a) {
      for (std::size_t b = a + 1; b < members.size(); ++b) {
        if (hashes[members[a]] == hashes[members[b]]) {
          throw EmbedError(keys[members[a]] == keys[members[b]]
                               ? "duplicate key " + keys[members[a]]
                               : "hash collision between " + keys[members[a]] + " and " +
                                     keys[members[b]]);
        }
      }
    }
    bool placed = false;
    for (std::uint32_t displacement = 0; displacement < kMaxDisplacement && !placed;
         ++displacement) {
      candidate.clear();
      for (std::size_t key : members) {
        const std::size_t slot = ph::slot_of(hashes[key], displacement, n);
        if (taken[slot] || std::find(candidate.begin(), candidate.end(), slot) != candidate.end()) {
          break;
        }
        candidate.push_back(slot);
      }
      if (candidate.size() != members.size()) continue;
      for (std::size_t i = 0; i < members.size(); ++i) {
        taken[candidate[i]] = true;
        layout.slot_of_key[members[i]] = candidate[i];
      }
      layout.displacements[bucket] = displacement;
      placed = true;
    }
    if (!placed) throw EmbedError("no perfect hash found for " + std::to_string(n) + " keys");
  }
  return layout;
}

}  // namespace quorvel::embed
