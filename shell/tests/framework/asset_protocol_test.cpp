#include "framework/asset_protocol.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace quorvel::framework {
namespace {

namespace fs = std::filesystem;

class AssetProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quorvel-asset-XXXXXX";
    root_ = mkdtemp(tmpl);
    cache_ = root_ / "cache" / "app.quorvel.desktop";
    fs::create_directories(cache_ / "article-images" / "sub");
    fs::create_directories(cache_ / "article-images-evil");
    write(cache_ / "article-images" / "a.png");
    write(cache_ / "article-images" / "sub" / "b c.jpg");
    write(cache_ / "article-images-evil" / "x.png");
    write(cache_ / "manifest-outside.json");
    write(root_ / "secret.txt");
    fs::create_symlink(root_ / "secret.txt", cache_ / "article-images" / "link-out.png");
    fs::create_symlink(cache_ / "article-images" / "a.png", cache_ / "link-in.png");
    scope_ = make_asset_scope({"$APPCACHE/article-images/**"}, cache_, root_ / "data");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& p) { std::ofstream(p) << "bytes"; }

  fs::path root_, cache_;
  AssetScope scope_;
};

TEST_F(AssetProtocol, ServesOnlyRealFilesBelowTheScope) {
  const std::string images = (cache_ / "article-images").string();
  struct Case {
    std::string url_path;
    bool allowed;
  } cases[] = {
      {images + "/a.png", true},
      {images + "/sub/b%20c.jpg", true},
      {images + "/sub/../a.png", true},
      {images + "/../manifest-outside.json", false},
      {images + "/%2e%2e/manifest-outside.json", false},
      {images + "/sub/%2E%2E/%2E%2E/manifest-outside.json", false},
      {(cache_ / "article-images-evil" / "x.png").string(), false},  // a sibling with the prefix
      {images + "/link-out.png", false},                             // a link that leads out
      {(cache_ / "link-in.png").string(), true},  // a link whose target is inside
      {images, false},                            // the folder itself
      {images + "/sub", false},
      {images + "/missing.png", false},
      {(root_ / "secret.txt").string(), false},
      {"relative/a.png", false},
      {images + "/a.png%00.txt", false},
      {images + "/a%2", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolve_scoped_asset(c.url_path, scope_).has_value(), c.allowed) << c.url_path;
}

TEST_F(AssetProtocol, ServesPicturesByTheTypeTheirNameRecordsAndNothingElse) {
  const fs::path images = cache_ / "article-images";
  const std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" onload="x()"/>)svg";
  std::ofstream(images / "drawing.png") << svg;
  std::ofstream(images / "photo.JPG") << "\xFF\xD8\xFF";
  std::ofstream(images / "drawing.svg") << svg;
  std::ofstream(images / "manifest.json") << "{}";
  std::ofstream(images / "page.html") << "<script>x()</script>";

  auto drawing = answer_asset_request((images / "drawing.png").string(), scope_);
  ASSERT_TRUE(drawing.served);
  EXPECT_EQ(drawing.mime_type, "image/png");
  EXPECT_EQ(std::string(drawing.body.begin(), drawing.body.end()), svg);
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(drawing.headers, (Headers{{"X-Content-Type-Options", "nosniff"},
                                      {"Content-Security-Policy", "default-src 'none'; sandbox"}}));
  EXPECT_EQ(answer_asset_request((images / "photo.JPG").string(), scope_).mime_type, "image/jpeg");
  EXPECT_EQ(answer_asset_request((images / "a.png").string(), scope_).mime_type, "image/png");

  for (const char* name : {"drawing.svg", "manifest.json", "page.html"}) {
    auto refused = answer_asset_request((images / name).string(), scope_);
    EXPECT_FALSE(refused.served) << name;
    EXPECT_EQ(refused.refusal, "asset of a type that is not served") << name;
    EXPECT_TRUE(refused.body.empty()) << name;
  }
  EXPECT_EQ(answer_asset_request((root_ / "secret.txt").string(), scope_).refusal,
            "asset outside the allowed scope");
}

TEST_F(AssetProtocol, UrlsRoundTripThroughTheResolver) {
  const fs::path file = cache_ / "article-images" / "sub" / "b c.jpg";
  const std::string url = asset_url_for(file);
  EXPECT_EQ(url.rfind("asset://localhost/", 0), 0u);
  EXPECT_NE(url.find("b%20c.jpg"), std::string::npos);
  auto resolved = resolve_scoped_asset(url.substr(std::string("asset://localhost").size()), scope_);
  ASSERT_TRUE(resolved);
  EXPECT_EQ(*resolved, fs::canonical(file));
}

TEST(AssetScope, UnknownOrRelativePatternsAllowNothing) {
  auto scope =
      make_asset_scope({"$HOME/**", "article-images/**", "$APPCACHE/x", "/srv/**"}, "/c", "/d");
  ASSERT_EQ(scope.roots.size(), 1u);
  EXPECT_EQ(scope.roots[0], fs::path("/srv"));
}

}  // namespace
}  // namespace quorvel::framework
