#include "article_images/image_url.h"

#include <gtest/gtest.h>

namespace quorvel::article_images {
namespace {

struct RefusedCase {
  const char* url;
  SkipReason reason;

  friend void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << '"' << c.url << "\" -> " << reason_code(c.reason);
  }
};

class RefusedUrlTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedUrlTest, GivesItsReason) {
  auto checked = check_image_url(GetParam().url);
  ASSERT_TRUE(std::holds_alternative<SkipReason>(checked)) << GetParam().url;
  EXPECT_EQ(reason_code(std::get<SkipReason>(checked)), reason_code(GetParam().reason))
      << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(Empty, RefusedUrlTest,
                         ::testing::Values(RefusedCase{"", SkipReason::kEmptyUrl},
                                           RefusedCase{" \t\r\n", SkipReason::kEmptyUrl},
                                           RefusedCase{"\u00a0\u3000\u2028",
                                                       SkipReason::kEmptyUrl}));

INSTANTIATE_TEST_SUITE_P(
    Invalid, RefusedUrlTest,
    ::testing::Values(RefusedCase{"images.example.com/a.png", SkipReason::kInvalidUrl},
                      RefusedCase{"/a.png", SkipReason::kInvalidUrl},
                      RefusedCase{"http://", SkipReason::kInvalidUrl},
                      RefusedCase{"http://[::1/a.png", SkipReason::kInvalidUrl},
                      RefusedCase{"http://[not-an-address]/", SkipReason::kInvalidUrl},
                      RefusedCase{"http://a b/", SkipReason::kInvalidUrl},
                      RefusedCase{"http://.../", SkipReason::kInvalidUrl},
                      RefusedCase{"http://images.example.com:99999/", SkipReason::kInvalidUrl},
                      // A host ending in a number must be a whole IPv4 address.
                      RefusedCase{"http://256.1.1.1/", SkipReason::kInvalidUrl},
                      RefusedCase{"http://1.2.3.4.5/", SkipReason::kInvalidUrl},
                      RefusedCase{"http://example.123/", SkipReason::kInvalidUrl}));

INSTANTIATE_TEST_SUITE_P(
    Scheme, RefusedUrlTest,
    ::testing::Values(RefusedCase{"ftp://images.example.com/a.png", SkipReason::kUnsupportedScheme},
                      RefusedCase{"file:///etc/passwd", SkipReason::kUnsupportedScheme},
                      RefusedCase{"javascript:alert(1)", SkipReason::kUnsupportedScheme},
                      RefusedCase{"data:image/png;base64,AAAA", SkipReason::kUnsupportedScheme},
                      RefusedCase{"  wss://images.example.com/", SkipReason::kUnsupportedScheme}));

INSTANTIATE_TEST_SUITE_P(
    LocalHosts, RefusedUrlTest,
    ::testing::Values(RefusedCase{"http://localhost/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://LOCALHOST./a.png", SkipReason::kBlockedHost},
                      RefusedCase{"https://localhost..:8443/", SkipReason::kBlockedHost},
                      RefusedCase{"http://a.localhost/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://Img.A.LocalHost./", SkipReason::kBlockedHost},
                      RefusedCase{"http://10.1.2.3/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://127.0.0.1:8080/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://192.168.1.5./a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://169.254.169.254/latest", SkipReason::kBlockedHost},
                      // Every numeric spelling of an IPv4 address is read as that address.
                      RefusedCase{"http://2130706433/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://0x7f.1/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://0177.0.0.1/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://127.1/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://%31%32%37.0.0.1/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://0/a.png", SkipReason::kBlockedHost},
                      // Bracketed IPv6 literals are addresses and checked as such.
                      RefusedCase{"http://[::1]/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://[::]:80/", SkipReason::kBlockedHost},
                      RefusedCase{"http://[::ffff:10.0.0.1]/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://[::ffff:7f00:1]/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://[::10.0.0.1]/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://[FE80::1%25eth0]/a.png", SkipReason::kBlockedHost},
                      RefusedCase{"http://[fd12:3456::1]/a.png", SkipReason::kBlockedHost}));

TEST(CheckImageUrlTest, NormalisesTheHostAndKeepsThePath) {
  auto checked = check_image_url("  HTTPS://Images.Example.COM./Photo.JPEG?x=1#top \u00a0");
  ASSERT_TRUE(std::holds_alternative<ImageUrl>(checked));
  const auto& url = std::get<ImageUrl>(checked);
  EXPECT_EQ(url.scheme, "https");
  EXPECT_EQ(url.host, "images.example.com");
  EXPECT_EQ(url.port, 443);
  EXPECT_EQ(url.path, "/Photo.JPEG");
  EXPECT_FALSE(url.address.has_value());
}

TEST(CheckImageUrlTest, AcceptsPublicAddressLiteralsWithoutResolution) {
  struct Case {
    const char* url;
    const char* host;
    std::uint16_t port;
    IpAddress::Family family;
  };
  for (const Case& c :
       {Case{"http://8.8.8.8./a.png", "8.8.8.8", 80, IpAddress::Family::kV4},
        Case{"http://134744072/a.png", "8.8.8.8", 80, IpAddress::Family::kV4},
        Case{"http://[::ffff:8.8.8.8]:8080/a.png", "::ffff:8.8.8.8", 8080, IpAddress::Family::kV6},
        Case{"https://[2001:DB8::1]/a.png", "2001:db8::1", 443, IpAddress::Family::kV6}}) {
    auto checked = check_image_url(c.url);
    ASSERT_TRUE(std::holds_alternative<ImageUrl>(checked)) << c.url;
    const auto& url = std::get<ImageUrl>(checked);
    ASSERT_TRUE(url.address.has_value()) << c.url;
    EXPECT_EQ(url.address->family, c.family) << c.url;
    EXPECT_EQ(url.address->to_string(), c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
  }
}

TEST(CheckImageUrlTest, NamesThatOnlyLookLocalAreNames) {
  for (const char* text : {"http://localhost.example.com/a.png", "http://notlocalhost/a.png",
                           "http://localhost-images.test/a.png", "http://10.1.2.3.example/a.png"}) {
    auto checked = check_image_url(text);
    ASSERT_TRUE(std::holds_alternative<ImageUrl>(checked)) << text;
    EXPECT_FALSE(std::get<ImageUrl>(checked).address.has_value()) << text;
  }
}

TEST(CheckImageUrlTest, EncodesSpacesAndNonAsciiLettersInThePath) {
  auto checked = check_image_url("http://images.example.com/a b/\u00e4.png?q=\u00fc");
  ASSERT_TRUE(std::holds_alternative<ImageUrl>(checked));
  EXPECT_EQ(std::get<ImageUrl>(checked).path, "/a%20b/%C3%A4.png");
  EXPECT_EQ(std::get<ImageUrl>(checked).href,
            "http://images.example.com/a%20b/%C3%A4.png?q=%C3%BC");
}

TEST(TrimUrlTest, DropsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(trim_url("\u3000\t http://a.test/x \u00a0\u2029"), "http://a.test/x");
  EXPECT_EQ(trim_url("\u200bhttp://a.test/x"), "\u200bhttp://a.test/x");  // not white space
  EXPECT_EQ(trim_url("http://a.test/x\xff "), "http://a.test/x\xff");     // malformed UTF-8 stays
  EXPECT_EQ(trim_url(" a b "), "a b");
}

TEST(ResolveRedirectTest, ResolvesAgainstTheUrlThatAnswered) {
  auto base = std::get<ImageUrl>(check_image_url("http://images.test:8080/dir/page.png?x=1"));
  struct Case {
    const char* location;
    const char* href;
  };
  for (const Case& c : {Case{"/a.png", "http://images.test:8080/a.png"},
                        Case{"b.png", "http://images.test:8080/dir/b.png"},
                        Case{"../c.png", "http://images.test:8080/c.png"},
                        Case{"?y=2", "http://images.test:8080/dir/page.png?y=2"},
                        Case{"//cdn.test/d.png", "http://cdn.test/d.png"},
                        Case{"HTTPS://cdn.test/e.png", "https://cdn.test/e.png"}}) {
    auto next = resolve_redirect(base, c.location);
    ASSERT_TRUE(std::holds_alternative<ImageUrl>(next)) << c.location;
    EXPECT_EQ(std::get<ImageUrl>(next).href, c.href) << c.location;
  }
  auto reason = [&](const char* location) {
    auto next = resolve_redirect(base, location);
    return std::holds_alternative<SkipReason>(next) ? reason_code(std::get<SkipReason>(next))
                                                    : "accepted";
  };
  EXPECT_EQ(reason("http://192.168.1.5/a.png"), "blocked_host");
  EXPECT_EQ(reason("//localhost/a.png"), "blocked_host");
  EXPECT_EQ(reason("ftp://cdn.test/a.png"), "unsupported_scheme");
  EXPECT_EQ(reason("http://[::1"), "invalid_url");
}

}  // namespace
}  // namespace quorvel::article_images
