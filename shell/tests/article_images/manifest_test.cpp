#include "article_images/manifest.h"

#include <gtest/gtest.h>

#include "test_support/temp_dir.h"

namespace quorvel::article_images {
namespace {

using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

TEST(ManifestTest, IsWrittenAsIndentedJsonWithoutTrailingNewline) {
  Manifest manifest;
  manifest.images["https://a.test/x.png"] = {"abc.png", "image/png", 3, 1, 2};
  EXPECT_EQ(serialize_manifest(manifest),
            "{\n"
            "  \"images\": {\n"
            "    \"https://a.test/x.png\": {\n"
            "      \"fileName\": \"abc.png\",\n"
            "      \"contentType\": \"image/png\",\n"
            "      \"size\": 3,\n"
            "      \"createdAt\": 1,\n"
            "      \"lastAccessedAt\": 2\n"
            "    }\n"
            "  }\n"
            "}");
  EXPECT_EQ(serialize_manifest(Manifest{}), "{\n  \"images\": {}\n}");
}

TEST(ManifestTest, SavesAndLoadsEveryField) {
  TempDir dir;
  Manifest manifest;
  manifest.images["https://a.test/\u00e4.png"] = {"a.png", "application/octet-stream",
                                                  18446744073709551615ull, 1700000000000, 0};
  manifest.images["https://b.test/b.gif"] = {"b.gif", "image/gif", 0, 5, 6};
  ASSERT_FALSE(save_manifest(dir.path() / "cache", manifest, 42));
  Manifest loaded = load_manifest(dir.path() / "cache");
  EXPECT_EQ(loaded.images, manifest.images);
  // Only the manifest is left: the temporary file was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "cache"), {}), 1);
}

TEST(ManifestTest, AnythingUnreadableLoadsAsEmpty) {
  TempDir dir;
  EXPECT_TRUE(load_manifest(dir.path()).images.empty());  // missing
  const std::string valid_entry =
      R"({"fileName":"a.png","contentType":"image/png","size":1,"createdAt":2,"lastAccessedAt":3})";
  for (std::string text :
       {std::string("{"), std::string(""), std::string("[]"), std::string(R"({"images":[]})"),
        std::string(R"({"other":{}})"),
        R"({"images":{"u":)" + valid_entry + R"(,"v":{"fileName":"b.png"}}})",
        std::string(R"({"images":{"u":{"fileName":"a.png","contentType":"image/png","size":-1,)"
                    R"("createdAt":2,"lastAccessedAt":3}}})"),
        std::string(R"({"images":{"u":{"fileName":"a.png","contentType":"image/png","size":"1",)"
                    R"("createdAt":2,"lastAccessedAt":3}}})"),
        std::string(R"({"images":{"u":{"fileName":"a.png","contentType":"image/png","size":1.5,)"
                    R"("createdAt":2,"lastAccessedAt":3}}})")}) {
    write_file(dir.path() / "manifest.json", text);
    EXPECT_TRUE(load_manifest(dir.path()).images.empty()) << text;
  }
  // Unknown members are ignored.
  write_file(dir.path() / "manifest.json",
             R"({"version":2,"images":{"u":{"fileName":"a.png","contentType":"image/png",)"
             R"("size":1,"createdAt":2,"lastAccessedAt":3,"extra":true}}})");
  EXPECT_EQ(load_manifest(dir.path()).images.at("u"),
            (ManifestEntry{"a.png", "image/png", 1, 2, 3}));
  // A folder in the manifest's place cannot be read either.
  std::filesystem::remove(dir.path() / "manifest.json");
  std::filesystem::create_directory(dir.path() / "manifest.json");
  EXPECT_TRUE(load_manifest(dir.path()).images.empty());
}

TEST(ManifestTest, FileNamesThatLeaveTheFolderNameNoFile) {
  TempDir dir;
  write_file(dir.path() / "outside.png", "x");
  std::filesystem::create_directories(dir.path() / "cache");
  for (const char* name : {"", ".", "..", "../outside.png", "/etc/passwd", "sub/a.png"}) {
    ManifestEntry entry{name, "image/png", 1, 1, 1};
    EXPECT_FALSE(entry_file(dir.path() / "cache", entry).has_value()) << name;
    EXPECT_FALSE(entry_file_exists(dir.path() / "cache", entry)) << name;
  }
}

class PruneTest : public ::testing::Test {
 protected:
  void add(const std::string& key, std::uint64_t disk_size, std::uint64_t recorded_size,
           std::uint64_t accessed) {
    std::string name = key + ".png";
    if (disk_size > 0) write_file(folder / name, std::string(disk_size, 'x'));
    manifest.images["https://img.test/" + key] = {name, "image/png", recorded_size, 0, accessed};
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& [url, entry] : manifest.images) out.push_back(url.substr(17));
    return out;
  }

  TempDir dir;
  std::filesystem::path folder = dir.path() / "article-images";
  Manifest manifest;
};

TEST_F(PruneTest, RemovesLeastRecentlyAccessedUntilUnderTheLimit) {
  add("a", 100, 100, 5);
  add("b", 100, 100, 1);
  add("c", 100, 100, 1);  // same time as b: b goes first, in manifest order
  add("d", 0, 100, 0);    // file missing: dropped, does not count
  add("e", 300, 1, 9);    // the size on disk counts, not the recorded one
  prune_cache(folder, manifest, 400);
  EXPECT_EQ(keys(), (std::vector<std::string>{"a", "e"}));
  EXPECT_EQ(manifest.images.at("https://img.test/e").size, 300u);
  EXPECT_FALSE(std::filesystem::exists(folder / "b.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "c.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "a.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "e.png"));
}

TEST_F(PruneTest, ExactlyAtTheLimitKeepsEverything) {
  add("a", 100, 7, 1);
  add("b", 150, 150, 2);
  add("c", 0, 10, 3);
  prune_cache(folder, manifest, 250);
  EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(manifest.images.at("https://img.test/a").size, 100u);
}

TEST_F(PruneTest, NeverDeletesOutsideTheFolder) {
  write_file(dir.path() / "outside.png", std::string(500, 'x'));
  add("a", 100, 100, 2);
  manifest.images["https://img.test/evil"] = {"../outside.png", "image/png", 500, 0, 0};
  prune_cache(folder, manifest, 50);
  EXPECT_TRUE(manifest.images.empty());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "outside.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "a.png"));
}

}  // namespace
}  // namespace quorvel::article_images
