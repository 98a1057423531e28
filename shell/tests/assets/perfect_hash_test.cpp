#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "embed_error.h"
#include "framework/assets/asset_table.h"
#include "perfect_hash_builder.h"

namespace quorvel::embed {
namespace {

using framework::AssetEntry;
using framework::AssetTable;

std::vector<std::string> hashed_bundle_names(std::size_t count) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < count; ++i) {
    keys.push_back("/assets/chunk-" + std::to_string(i) + "-" +
                   std::to_string(i * 2654435761U % 99991) + ".js");
  }
  return keys;
}

TEST(PerfectHash, EveryKeyFindsItsOwnSlotAndOthersFindNothing) {
  for (std::size_t count : {1U, 2U, 7U, 125U, 5000U}) {
    const std::vector<std::string> keys = hashed_bundle_names(count);
    const PerfectHashLayout layout = build_perfect_hash(keys);

    std::vector<std::size_t> slots = layout.slot_of_key;
    std::sort(slots.begin(), slots.end());
    std::vector<std::size_t> all(count);
    std::iota(all.begin(), all.end(), 0);
    ASSERT_EQ(slots, all) << "slots are not a permutation for " << count << " keys";

    std::vector<AssetEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i)
      entries[layout.slot_of_key[i]] = {keys[i], nullptr, i, i};
    const AssetTable table{entries, layout.displacements, {}, {}};
    for (std::size_t i = 0; i < count; ++i) {
      const AssetEntry* found = table.find(keys[i]);
      ASSERT_NE(found, nullptr) << keys[i];
      EXPECT_EQ(found->size, i) << keys[i];
      EXPECT_EQ(table.find(keys[i] + ".map"), nullptr);
      EXPECT_EQ(table.find(keys[i].substr(1)), nullptr);
    }
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.find("/"), nullptr);
  }
}

TEST(PerfectHash, RejectsDuplicateAndMissingKeys) {
  const std::vector<std::string> duplicate = {"/a.js", "/b.js", "/a.js"};
  EXPECT_THROW(build_perfect_hash(duplicate), EmbedError);
  EXPECT_THROW(build_perfect_hash({}), EmbedError);
  EXPECT_EQ(AssetTable{}.find("/index.html"), nullptr);
}

}  // namespace
}  // namespace quorvel::embed
