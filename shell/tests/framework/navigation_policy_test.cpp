#include "framework/navigation_policy.h"

#include <gtest/gtest.h>

#include "framework/origin.h"

namespace quorvel::framework {
namespace {

using V = NavigationVerdict;

const std::vector<std::string> kTrusted = {"velvane://localhost"};

TEST(NavigationPolicy, KeepsTheTopFrameOnTheApp) {
  struct Case {
    const char* uri;
    V frame;  // any frame's navigation, before its request
    V top;    // the top frame's document
    V new_window;
  } cases[] = {
      {"velvane://localhost/", V::kAllow, V::kAllow, V::kRefuse},
      {"velvane://localhost/planning?x=1#y", V::kAllow, V::kAllow, V::kRefuse},
      {"https://example.com/article", V::kAllow, V::kOpenExternally, V::kOpenExternally},
      {"http://127.0.0.1:19010/app", V::kAllow, V::kOpenExternally, V::kOpenExternally},
      {"velvane://evil/", V::kRefuse, V::kRefuse, V::kRefuse},
      {"velvane://localhost.evil/", V::kRefuse, V::kRefuse, V::kRefuse},
      {"asset://localhost/home/u/a.png", V::kRefuse, V::kRefuse, V::kRefuse},
      {"about:blank", V::kRefuse, V::kRefuse, V::kRefuse},
      {"about:srcdoc", V::kAllow, V::kRefuse, V::kRefuse},
      {"data:text/html,<p>x</p>", V::kRefuse, V::kRefuse, V::kRefuse},
      {"blob:velvane://localhost/1234", V::kRefuse, V::kRefuse, V::kRefuse},
      {"file:///etc/passwd", V::kRefuse, V::kRefuse, V::kRefuse},
      {"javascript:alert(1)", V::kRefuse, V::kRefuse, V::kRefuse},
      {"mailto:a@example.com", V::kRefuse, V::kRefuse, V::kRefuse},
      {"not a uri", V::kRefuse, V::kRefuse, V::kRefuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(navigation_verdict(c.uri, kTrusted), c.frame) << c.uri;
    EXPECT_EQ(top_document_verdict(c.uri, kTrusted), c.top) << c.uri;
    EXPECT_EQ(new_window_verdict(c.uri), c.new_window) << c.uri;
  }
}

TEST(NavigationPolicy, OriginsNameSchemeHostAndPort) {
  EXPECT_EQ(origin_of("velvane://localhost/index.html?q#f"), "velvane://localhost");
  EXPECT_EQ(origin_of("http://localhost:1420/x"), "http://localhost:1420");
  EXPECT_EQ(origin_of("about:blank"), "");
  EXPECT_EQ(origin_of(""), "");
  // Read the way the web engines read them, so a page cannot dress one origin as another.
  const std::pair<const char*, const char*> cases[] = {
      {"VELVANE://localhost/x", "velvane://localhost"},
      {"http://user:pass@localhost:1420/", "http://localhost:1420"},
      {"http://evil@localhost.evil/", "http://localhost.evil"},
      {"http://[::1]:8080/", "http://::1:8080"},
      {"http://localhost:0/", "http://localhost"},
      {"http://localhost:99999/", ""},
      {"http://localhost:14a/", ""},
      {"http://local%68ost/", "http://localhost"},
      {"http://local%6/", ""},
      {"file:///etc/passwd", ""},
      {"http://[::1/", ""},
  };
  for (const auto& [uri, origin] : cases) EXPECT_EQ(origin_of(uri), origin) << uri;
  // The development server is trusted only in development builds, by its exact origin.
  const std::vector<std::string> dev = {"velvane://localhost", "http://localhost:1420"};
  EXPECT_EQ(top_document_verdict("http://localhost:1420/", dev), V::kAllow);
  EXPECT_EQ(top_document_verdict("http://localhost:1421/", dev), V::kOpenExternally);
}

}  // namespace
}  // namespace quorvel::framework
