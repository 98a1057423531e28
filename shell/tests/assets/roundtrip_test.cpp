// A generated table against the folder it was generated from. Compiled once per table, with
// QUORVEL_ROUNDTRIP_DIST naming the folder and QUORVEL_ROUNDTRIP_NAMESPACE the generated code's
// namespace.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/assets/asset_table.h"
#include "framework/assets/decompress.h"
#include "framework/assets/mime_type.h"
#include "framework/assets/serve_asset.h"
#include "test_support.h"

namespace QUORVEL_ROUNDTRIP_NAMESPACE {
const quorvel::framework::AssetTable& embedded_assets();
}  // namespace QUORVEL_ROUNDTRIP_NAMESPACE

namespace quorvel::framework {
namespace {

using testing::files_below;
using testing::openssl_token;
using testing::read_file_bytes;
using testing::read_file_text;

const std::filesystem::path kDist = QUORVEL_ROUNDTRIP_DIST;

const AssetTable& table() { return QUORVEL_ROUNDTRIP_NAMESPACE::embedded_assets(); }

TEST(RoundTrip, EveryFileDecodesToItsExactBytes) {
  const auto files = files_below(kDist);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(table().size(), files.size());
  for (const auto& [path, file] : files) {
    const AssetEntry* entry = table().find(path);
    ASSERT_NE(entry, nullptr) << path;
    EXPECT_EQ(entry->path, path);
    const std::vector<std::uint8_t> bytes = read_file_bytes(file);
    EXPECT_EQ(entry->original_size, bytes.size()) << path;
    EXPECT_EQ(decompress_asset(*entry), bytes) << path;
  }
}

TEST(RoundTrip, AbsentPathsFindNothing) {
  for (const auto& [path, file] : files_below(kDist)) {
    EXPECT_EQ(table().find(path + "x"), nullptr) << path;
    EXPECT_EQ(table().find(path.substr(1)), nullptr) << path;
    EXPECT_EQ(table().find(path + "/"), nullptr) << path;
  }
  for (std::string_view absent : {"", "/", "/does-not-exist", "/INDEX.HTML", "/index.htm"}) {
    EXPECT_EQ(table().find(absent), nullptr) << absent;
  }
}

TEST(RoundTrip, ScriptHashesMatchIndependentComputation) {
  std::vector<std::string> expected_global;
  std::set<std::string> expected_pages;
  for (const auto& [path, file] : files_below(kDist)) {
    if (path.ends_with(".js")) expected_global.push_back(openssl_token(read_file_text(file)));
    if (!path.ends_with(".html")) continue;
    expected_pages.insert(path);
    const auto tokens = table().page_tokens(path);
    EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()),
              testing::python_inline_script_tokens(file))
        << path;
  }
  EXPECT_EQ(std::vector<std::string>(table().global_script_hashes.begin(),
                                     table().global_script_hashes.end()),
            expected_global);
  std::set<std::string> pages;
  for (const PageScriptHashes& page : table().page_script_hashes) pages.emplace(page.page);
  EXPECT_EQ(pages, expected_pages);
}

TEST(RoundTrip, ServesEveryFileWithPolicyOnlyOnPages) {
  constexpr std::string_view kPolicy = "default-src 'self'; script-src 'self'";
  for (const auto& [path, file] : files_below(kDist)) {
    const ServedAsset served = serve_asset(table(), path, kPolicy);
    EXPECT_EQ(served.status, 200) << path;
    EXPECT_EQ(served.body, read_file_bytes(file)) << path;
    EXPECT_EQ(served.content_security_policy.has_value(), is_html_path(path)) << path;
  }
}

}  // namespace
}  // namespace quorvel::framework
