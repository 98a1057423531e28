#include "article_images/address_policy.h"

#include <gtest/gtest.h>

namespace quorvel::article_images {
namespace {

struct AddressCase {
  const char* address;
  bool blocked;

  friend void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.address << (c.blocked ? " blocked" : " allowed");
  }
};

class BlockedAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BlockedAddressTest, FollowsTheRangeEdges) {
  auto address = IpAddress::parse(GetParam().address);
  ASSERT_TRUE(address.has_value()) << GetParam().address;
  EXPECT_EQ(is_blocked_address(*address), GetParam().blocked) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Ipv4, BlockedAddressTest,
    ::testing::Values(AddressCase{"0.0.0.0", true}, AddressCase{"0.255.255.255", true},
                      AddressCase{"1.0.0.0", false}, AddressCase{"8.8.8.8", false},
                      AddressCase{"9.255.255.255", false}, AddressCase{"10.0.0.0", true},
                      AddressCase{"10.255.255.255", true}, AddressCase{"11.0.0.0", false},
                      AddressCase{"100.63.255.255", false}, AddressCase{"100.64.0.0", true},
                      AddressCase{"100.127.255.255", true}, AddressCase{"100.128.0.0", false},
                      AddressCase{"126.255.255.255", false}, AddressCase{"127.0.0.0", true},
                      AddressCase{"127.255.255.255", true}, AddressCase{"128.0.0.0", false},
                      AddressCase{"169.253.255.255", false}, AddressCase{"169.254.0.0", true},
                      AddressCase{"169.254.255.255", true}, AddressCase{"169.255.0.0", false},
                      AddressCase{"172.15.255.255", false}, AddressCase{"172.16.0.0", true},
                      AddressCase{"172.31.255.255", true}, AddressCase{"172.32.0.0", false},
                      AddressCase{"191.255.255.255", false}, AddressCase{"192.0.0.0", true},
                      AddressCase{"192.0.0.255", true}, AddressCase{"192.0.1.0", false},
                      AddressCase{"198.17.255.255", false}, AddressCase{"198.18.0.0", true},
                      AddressCase{"198.19.255.255", true}, AddressCase{"198.20.0.0", false},
                      AddressCase{"192.167.255.255", false}, AddressCase{"192.168.0.0", true},
                      AddressCase{"192.168.255.255", true}, AddressCase{"192.169.0.0", false},
                      AddressCase{"223.255.255.255", false}, AddressCase{"224.0.0.0", true},
                      AddressCase{"240.0.0.1", true}, AddressCase{"255.255.255.255", true}));

INSTANTIATE_TEST_SUITE_P(
    Ipv6, BlockedAddressTest,
    ::testing::Values(
        AddressCase{"::", true}, AddressCase{"::1", true},
        AddressCase{"::2", true},  // IPv4-compatible 0.0.0.2
        AddressCase{"2001:4860:4860::8888", false},
        AddressCase{"fbff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", false}, AddressCase{"fc00::", true},
        AddressCase{"fdff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true}, AddressCase{"fe00::", false},
        AddressCase{"fe7f:ffff::", false}, AddressCase{"fe80::", true},
        AddressCase{"febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff", true}, AddressCase{"fec0::", true},
        AddressCase{"feff::1", true},  // fec0::/10, the old site-local range
        AddressCase{"ff00::", true}, AddressCase{"ff02::1", true},
        AddressCase{"::ffff:10.0.0.1", true}, AddressCase{"::ffff:127.0.0.1", true},
        AddressCase{"::ffff:192.168.1.5", true}, AddressCase{"::ffff:8.8.8.8", false},
        AddressCase{"::ffff:224.0.0.1", true}, AddressCase{"::10.0.0.1", true},
        AddressCase{"::172.16.0.1", true}, AddressCase{"::8.8.8.8", false},
        // All of NAT64 is refused; a 6to4 address is judged by the IPv4 address it embeds.
        AddressCase{"64:ff9a:ffff:ffff:ffff:ffff:ffff:ffff", false},
        AddressCase{"64:ff9b::8.8.8.8", true}, AddressCase{"64:ff9b::ffff:ffff", true},
        AddressCase{"64:ff9b::1:0:0", false}, AddressCase{"2002:0808:0808::", false},
        AddressCase{"2002:7f00:0001::", true}, AddressCase{"2002:c0a8:0105:1::1", true},
        AddressCase{"2002:0a00:0001::", true}, AddressCase{"2001:ffff::", false},
        AddressCase{"2003::", false},
        // Other prefixes that embed an IPv4 address are not in the list.
        AddressCase{"::1:ffff:10.0.0.1", false}));

TEST(IpAddressTest, ParsesOnlyPlainAddressText) {
  EXPECT_EQ(IpAddress::parse("192.168.1.5"), IpAddress::v4(192, 168, 1, 5));
  EXPECT_EQ(IpAddress::parse("::1")->family, IpAddress::Family::kV6);
  EXPECT_EQ(IpAddress::parse("::FFFF:10.0.0.1")->to_string(), "::ffff:10.0.0.1");
  for (const char* text : {"", "[::1]", "127.1", "0x7f.0.0.1", "1.2.3.4.5", "images.test"})
    EXPECT_FALSE(IpAddress::parse(text).has_value()) << text;
}

}  // namespace
}  // namespace quorvel::article_images
