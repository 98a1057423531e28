#include "framework/assets/serve_asset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture_table.h"
#include "test_support.h"

namespace quorvel::framework {
namespace {

using quorvel::testing::openssl_token;
using quorvel::testing::read_file_bytes;
using quorvel::testing::read_file_text;

const std::filesystem::path kDist = QUORVEL_FIXTURE_DIST;
constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline'; object-src 'none'";

TEST(ServeAsset, AnswersEachKindOfFile) {
  struct Case {
    std::string request;
    std::string file;  // expected body, relative to the fixture folder
    std::string_view mime_type;
  };
  const std::vector<Case> cases = {
      {"/planning", "index.html", "text/html"},
      {"/app.js", "app.js", "text/javascript"},
      {"/styles/main.css", "styles/main.css", "text/css"},
      {"/locales/cs/common.json", "locales/cs/common.json", "application/json"},
      {"/logo.svg", "logo.svg", "image/svg+xml"},
      {"/images/photo.jpg", "images/photo.jpg", "image/jpeg"},
      {"/fonts/face.woff2", "fonts/face.woff2", "font/woff2"},
      {"/guide", "guide", "application/octet-stream"},
      {"/empty.txt", "empty.txt", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    const ServedAsset served = serve_asset(fixture_assets::embedded_assets(), c.request, kPolicy);
    EXPECT_EQ(served.status, 200) << c.request;
    EXPECT_EQ(served.mime_type, c.mime_type) << c.request;
    EXPECT_EQ(served.body, read_file_bytes(kDist / c.file)) << c.request;
    EXPECT_EQ(served.content_security_policy.has_value(), c.mime_type == "text/html") << c.request;
  }
}

TEST(ServeAsset, PagePolicyCarriesInlineThenFileScriptHashes) {
  const std::string index_scripts[] = {
      "\n      window.__BASE_PATH__ = \"/\";\n    ",
      "(function () {\n  document.documentElement.dataset.theme = \"dark\";\n})();",
  };
  const std::string file_tokens = openssl_token(read_file_text(kDist / "app.js")) + " " +
                                  openssl_token(read_file_text(kDist / "vendor/lib.js"));

  const ServedAsset index = serve_asset(fixture_assets::embedded_assets(), "/", kPolicy);
  ASSERT_TRUE(index.content_security_policy.has_value());
  EXPECT_EQ(*index.content_security_policy,
            "default-src 'self'; script-src 'self' 'unsafe-inline' " +
                openssl_token(index_scripts[0]) + " " + openssl_token(index_scripts[1]) + " " +
                file_tokens + "; object-src 'none'");

  const ServedAsset about = serve_asset(fixture_assets::embedded_assets(), "/about", kPolicy);
  ASSERT_TRUE(about.content_security_policy.has_value());
  EXPECT_EQ(*about.content_security_policy,
            "default-src 'self'; script-src 'self' 'unsafe-inline' " + file_tokens +
                "; object-src 'none'");
}

TEST(ServeAsset, NoPolicyConfiguredMeansNoPolicyHeader) {
  for (std::string_view configured : {"", "  "}) {
    const ServedAsset served = serve_asset(fixture_assets::embedded_assets(), "/", configured);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.mime_type, "text/html");
    EXPECT_FALSE(served.content_security_policy.has_value());
  }
}

TEST(ServeAsset, MissingIndexIs404AndUndecodableEntryIs500) {
  testing::TestTable table({{"/app.js", "console.log(1);"}, {"/broken.css", "p { margin: 0 }"}});
  table.entry("/broken.css").original_size += 1;

  const ServedAsset missing = serve_asset(table.table(), "/planning", kPolicy);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(missing.content_security_policy.has_value());

  const ServedAsset broken = serve_asset(table.table(), "/broken.css", kPolicy);
  EXPECT_EQ(broken.status, 500);
  EXPECT_FALSE(broken.content_security_policy.has_value());

  EXPECT_EQ(serve_asset(table.table(), "/app.js", kPolicy).status, 200);
}

}  // namespace
}  // namespace quorvel::framework
