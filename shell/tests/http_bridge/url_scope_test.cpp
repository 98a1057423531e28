#include "http_bridge/url_scope.h"

#include <gtest/gtest.h>

namespace quorvel::http_bridge {
namespace {

struct Case {
  const char* url;
  bool allowed;
};

// The shell's own allow-list.
const UrlScope kShellScope({"https://quorvel.app/**", "http://localhost:19010/**",
                            "http://127.0.0.1:19010/**"});

class ShellScope : public ::testing::TestWithParam<Case> {};

TEST_P(ShellScope, AdmitsOnlyTheServiceOrigins) {
  EXPECT_EQ(kShellScope.allows(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShellScope,
    ::testing::Values(
        Case{"http://127.0.0.1:19010/app/api/health", true}, Case{"http://127.0.0.1:19010", true},
        Case{"http://127.0.0.1:19010/?next=/x#top", true},
        Case{"http://localhost:19010/app/api/auth/me", true}, Case{"http://LOCALHOST:19010/", true},
        Case{"https://quorvel.app/app/api/sync/push", true}, Case{"https://quorvel.app:443/", true},
        Case{"https://Quorvel.APP/x", true},
        // Other ports, hosts and schemes.
        Case{"http://127.0.0.1:19011/", false}, Case{"http://127.0.0.1/", false},
        Case{"http://127.0.0.2:19010/", false}, Case{"http://[::1]:19010/", false},
        Case{"http://localhost.:19010/", false}, Case{"https://127.0.0.1:19010/", false},
        Case{"http://quorvel.app/", false}, Case{"https://quorvel.app:8443/", false},
        Case{"https://api.quorvel.app/", false}, Case{"https://quorvel.app.evil.test/", false},
        Case{"ws://127.0.0.1:19010/", false}, Case{"ftp://127.0.0.1:19010/", false},
        // The allowed origin hidden in user information, query or fragment.
        Case{"http://127.0.0.1:19010@evil.test/", false},
        Case{"http://127.0.0.1:19010\\@evil.test/", false},
        Case{"http://evil.test/?http://127.0.0.1:19010/", false},
        Case{"http://evil.test/#http://127.0.0.1:19010/", false},
        Case{"https://quorvel.app@127.0.0.1:19011/", false},
        // Credentials for an allowed origin do not change where the request goes.
        Case{"http://user:secret@127.0.0.1:19010/", true},
        // Numeric forms of the loopback address are read as that address.
        Case{"http://2130706433:19010/", true}, Case{"http://0x7f.1:19011/", false},
        // Not absolute URLs at all.
        Case{"127.0.0.1:19010/app", false}, Case{"/app/api/health", false}, Case{"", false}));

class PathWildcard : public ::testing::TestWithParam<Case> {};

TEST_P(PathWildcard, MatchesTheRemainderAfterTheLastSlash) {
  const UrlScope scope({"http://h.test/app/**"});
  EXPECT_EQ(scope.allows(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathWildcard,
    ::testing::Values(Case{"http://h.test/app/", true}, Case{"http://h.test/app/a/b/c.json", true},
                      Case{"http://h.test/app/x?y=1#z", true}, Case{"http://h.test/app", false},
                      Case{"http://h.test/apple", false}, Case{"http://h.test/APP/x", false},
                      Case{"http://h.test/other/app/x", false},
                      // Dot segments are resolved before matching.
                      Case{"http://h.test/app/../secret", false},
                      Case{"http://h.test/app/./x", true}));

TEST(UrlPattern, WithoutWildcardMatchesOnlyThatPath) {
  const UrlScope exact({"http://h.test/health"});
  EXPECT_TRUE(exact.allows("http://h.test/health"));
  EXPECT_TRUE(exact.allows("http://h.test/health?verbose=1"));
  EXPECT_FALSE(exact.allows("http://h.test/health/"));
  EXPECT_FALSE(exact.allows("http://h.test/healthz"));

  const UrlScope root({"http://h.test"});
  EXPECT_TRUE(root.allows("http://h.test/"));
  EXPECT_FALSE(root.allows("http://h.test/x"));
}

TEST(UrlPattern, DefaultPortsAreTheSameAsNoPort) {
  const UrlScope explicit_port({"http://h.test:80/**", "https://s.test:443/**"});
  EXPECT_TRUE(explicit_port.allows("http://h.test/"));
  EXPECT_TRUE(explicit_port.allows("https://s.test/x"));
  EXPECT_FALSE(explicit_port.allows("http://s.test:443/"));

  const UrlScope implicit_port({"http://h.test/**"});
  EXPECT_TRUE(implicit_port.allows("http://h.test:80/"));
  EXPECT_FALSE(implicit_port.allows("http://h.test:8080/"));
}

TEST(UrlPattern, MalformedPatternsAreLeftOutAndAdmitNothing) {
  std::vector<std::string> rejected;
  const UrlScope scope({"127.0.0.1:19010/**", "http:///x", "http://user@h.test/**",
                        "http://*.h.test/**", "http://h.test:99999/", "gopher://h.test/**"},
                       &rejected);
  EXPECT_EQ(rejected.size(), 6u);
  EXPECT_TRUE(scope.empty());
  EXPECT_FALSE(scope.allows("http://h.test/"));
  EXPECT_FALSE(UrlScope().allows("http://127.0.0.1:19010/"));
}

}  // namespace
}  // namespace quorvel::http_bridge
