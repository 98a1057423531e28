#include "framework/assets/request_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_table.h"
#include "test_support.h"

namespace quorvel::framework {
namespace {

TEST(RequestPath, Normalize) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"//", "/index.html"},
      {"?lang=cs", "/index.html"},
      {"/#top", "/index.html"},
      {"/planning/", "/planning"},
      {"/a/b//", "/a/b"},
      {"/a?b/c#d", "/a"},
      {"/a#x?y", "/a"},
      {"index.html", "/index.html"},
      {"/docs/read%20me.txt", "/docs/read me.txt"},
      {"/caf%C3%A9", "/caf\xc3\xa9"},
      {"/bad%zz%4", "/bad%zz%4"},
      {"/dir%2F", "/dir"},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(normalize_request_path(request), expected) << "request \"" << request << "\"";
  }
}

TEST(RequestPath, ResolvesInFallbackOrder) {
  // The fixture holds /index.html, /about.html, /docs.html, /docs/index.html, /help/index.html,
  // /guide and /guide.html, /app.js, "/docs/read me.txt" and a few more.
  const AssetTable& table = fixture_assets::embedded_assets();
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"/planning", "/index.html"},        // client route on reload
      {"/goals/42/edit/", "/index.html"},  // nested client route, trailing "/"
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/index.html#top", "/index.html"},
      {"/app.js?v=3", "/app.js"},  // exact, query stripped
      {"/about", "/about.html"},   // ".html" appended
      {"/about/?tab=2#x", "/about.html"},
      {"/docs", "/docs.html"},  // ".html" beats "/index.html"
      {"/docs/", "/docs.html"},
      {"/docs/index", "/docs/index.html"},  // ".html" appended inside a folder
      {"/help", "/help/index.html"},        // the folder's index page
      {"/help/?q=1", "/help/index.html"},
      {"/guide", "/guide"},  // exact beats ".html"
      {"/guide.html", "/guide.html"},
      {"/docs/read%20me.txt", "/docs/read me.txt"},
      {"/vendor", "/index.html"},  // a folder without index page
      {"/missing.js", "/index.html"},
      {"/APP.JS", "/index.html"},  // lookup is exact, letter case included
  };
  for (const auto& [request, expected] : cases) {
    const AssetEntry* entry = resolve_asset(table, request);
    ASSERT_NE(entry, nullptr) << request;
    EXPECT_EQ(entry->path, expected) << "request \"" << request << "\"";
  }
}

TEST(RequestPath, NothingResolvesWithoutAnIndexPage) {
  const testing::TestTable without_index({{"/app.js", "x"}, {"/about.html", "<p>"}});
  EXPECT_EQ(resolve_asset(without_index.table(), "/planning"), nullptr);
  EXPECT_EQ(resolve_asset(without_index.table(), "/"), nullptr);
  ASSERT_NE(resolve_asset(without_index.table(), "/about"), nullptr);
}

}  // namespace
}  // namespace quorvel::framework
