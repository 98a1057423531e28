#include "framework/assets/decompress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace quorvel::framework {
namespace {

const std::string kText = "The table stays compressed; each request decodes only its own file.\n";

TEST(Decompress, RestoresTheOriginalBytes) {
  const testing::TestTable table({{"/a.txt", kText}, {"/empty", ""}});
  EXPECT_EQ(decompress_asset(*table.table().find("/a.txt")),
            std::vector<std::uint8_t>(kText.begin(), kText.end()));
  EXPECT_TRUE(decompress_asset(*table.table().find("/empty")).empty());
}

TEST(Decompress, RejectsEntriesThatDoNotDecodeToExactlyTheRecordedBytes) {
  const testing::TestTable table({{"/a.txt", kText}});
  const AssetEntry intact = *table.table().find("/a.txt");
  std::vector<std::uint8_t> with_trailing_byte(intact.data, intact.data + intact.size);
  with_trailing_byte.push_back(0);
  const std::vector<std::uint8_t> garbage(64, 0xff);

  struct Case {
    const char* name;
    AssetEntry entry;
  };
  const std::vector<Case> cases = {
      {"recorded size too large",
       {intact.path, intact.data, intact.size, intact.original_size + 1}},
      {"recorded size too small",
       {intact.path, intact.data, intact.size, intact.original_size - 1}},
      {"recorded size zero", {intact.path, intact.data, intact.size, 0}},
      {"truncated stream", {intact.path, intact.data, intact.size - 1, intact.original_size}},
      {"no bytes", {intact.path, intact.data, 0, intact.original_size}},
      {"trailing byte",
       {intact.path, with_trailing_byte.data(), with_trailing_byte.size(), intact.original_size}},
      {"not Brotli", {intact.path, garbage.data(), garbage.size(), intact.original_size}},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(decompress_asset(c.entry), AssetDecodeError) << c.name;
  }
}

}  // namespace
}  // namespace quorvel::framework
