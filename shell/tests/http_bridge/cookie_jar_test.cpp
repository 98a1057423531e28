#include "http_bridge/cookie_jar.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "http_bridge/http_bridge.h"
#include "support/bridge_client.h"
#include "test_support/temp_dir.h"
#include "test_support/test_server.h"

namespace quorvel::http_bridge {
namespace {

using test_support::Exchange;
using test_support::TestServer;
using testing::BridgeClient;

std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string percent_encoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c > 0x20 && c < 0x7f && c != '%' && c != '#') {
      out.push_back(static_cast<char>(c));
    } else {
      out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return out;
}

// "/set?<cookie>" stores a cookie; any other path answers with the Cookie header it received.
void cookie_routes(Exchange& e) {
  const std::string& target = e.request().target;
  if (target.rfind("/set?", 0) == 0)
    e.respond(200, "OK", {{"Set-Cookie", percent_decoded(target.substr(5))}}, "");
  else
    e.respond(200, "OK", {}, e.request().header("Cookie"));
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class Cookies : public ::testing::Test {
 protected:
  void start_bridge() {
    bridge.reset();
    bridge = std::make_unique<HttpBridge>(BridgeOptions{jar_file});
  }
  BridgeClient client() {
    return BridgeClient(*bridge,
                        UrlScope({server.origin() + "/**",
                                  "http://localhost:" + std::to_string(server.port()) + "/**"}));
  }
  std::string cookie_sent_to(const std::string& path) {
    return client().get(server.url(path)).body.bytes;
  }
  void set(const std::string& cookie) {
    client().get(server.url("/set?" + percent_encoded(cookie)));
  }

  test_support::TempDir dir;
  std::filesystem::path jar_file = dir.path() / "data" / ".cookies";
  TestServer server{cookie_routes};
  std::unique_ptr<HttpBridge> bridge = std::make_unique<HttpBridge>(BridgeOptions{jar_file});
};

TEST_F(Cookies, ASetCookieIsSentWithTheNextRequestAndSurvivesARestart) {
  EXPECT_EQ(cookie_sent_to("/echo"), "");
  EXPECT_FALSE(std::filesystem::exists(jar_file)) << "nothing to persist yet";

  set("sid=abc123; Path=/; Max-Age=3600; HttpOnly");
  EXPECT_EQ(cookie_sent_to("/echo"), "sid=abc123");

  // Written at once, as JSON, readable only by the user, with no temporary file left behind.
  ASSERT_TRUE(std::filesystem::exists(jar_file));
  auto stored = cookies_from_json(read_text(jar_file));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "sid");
  EXPECT_EQ(stored[0].value, "abc123");
  EXPECT_TRUE(stored[0].http_only);
  EXPECT_GT(stored[0].expires, 0);
  struct stat info {};
  ASSERT_EQ(::stat(jar_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(jar_file.parent_path()),
                          std::filesystem::directory_iterator()),
            1);

  // Cookie bytes beyond ASCII survive the file too.
  set("raw=caf\xe9; Max-Age=3600");
  start_bridge();
  auto sent = cookie_sent_to("/echo");
  EXPECT_TRUE(sent == "sid=abc123; raw=caf\xe9" || sent == "raw=caf\xe9; sid=abc123") << sent;
}

TEST_F(Cookies, FollowPathHostAndExpiryRules) {
  set("scoped=1; Path=/inside");
  set("kept=2; Max-Age=3600");
  set("foreign=3; Domain=example.test");
  EXPECT_EQ(cookie_sent_to("/inside/page"), "scoped=1; kept=2");
  EXPECT_EQ(cookie_sent_to("/outside"), "kept=2");
  // Cookies of 127.0.0.1 are not sent to another host name, even on the same port.
  EXPECT_EQ(client().get("http://localhost:" + std::to_string(server.port()) + "/echo").body.bytes,
            "");

  set("kept=; Max-Age=0");
  EXPECT_EQ(cookie_sent_to("/outside"), "");
  start_bridge();
  EXPECT_EQ(cookie_sent_to("/inside/x"), "scoped=1") << "the removal was persisted";
}

TEST_F(Cookies, AnUnreadableJarStartsEmptyAndIsReplacedOnTheNextChange) {
  bridge.reset();
  std::filesystem::create_directories(jar_file.parent_path());
  std::ofstream(jar_file) << "{ not json";
  start_bridge();
  EXPECT_EQ(cookie_sent_to("/echo"), "");

  set("fresh=1; Max-Age=60");
  auto stored = cookies_from_json(read_text(jar_file));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "fresh");
}

TEST(CookieFile, KeepsEveryFieldAndSkipsDamagedEntries) {
  StoredCookie full{".example.test", true, "/app", true, true, 4102444800, "name", "va lue=1"};
  auto round_trip = cookies_from_json(cookies_to_json({full}));
  ASSERT_EQ(round_trip.size(), 1u);
  EXPECT_EQ(round_trip[0].domain, full.domain);
  EXPECT_EQ(round_trip[0].include_subdomains, full.include_subdomains);
  EXPECT_EQ(round_trip[0].path, full.path);
  EXPECT_EQ(round_trip[0].secure, full.secure);
  EXPECT_EQ(round_trip[0].http_only, full.http_only);
  EXPECT_EQ(round_trip[0].expires, full.expires);
  EXPECT_EQ(round_trip[0].value, full.value);

  auto partial = cookies_from_json(R"({"cookies": [
      {"domain": "a.test", "name": "ok", "value": "1"},
      {"domain": "a.test", "name": "tab", "value": "x\ty"},
      {"name": "no-domain", "value": "1"},
      "not an object"]})");
  ASSERT_EQ(partial.size(), 1u);
  EXPECT_EQ(partial[0].name, "ok");
  EXPECT_TRUE(cookies_from_json("[]").empty());
}

}  // namespace
}  // namespace quorvel::http_bridge
