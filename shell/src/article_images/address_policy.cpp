#include "article_images/address_policy.h"

#include <arpa/inet.h>

#include <algorithm>

namespace quorvel::article_images {
namespace {

// The four bytes of an IPv4 address starting at `v4`.
bool is_blocked_v4(const std::uint8_t* v4) {
  const std::uint8_t a = v4[0], b = v4[1], c = v4[2];
  if (a == 0 || a == 10 || a == 127) return true;
  if (a == 100 && (b & 0xC0) == 64) return true;  // 100.64.0.0/10, shared address space
  if (a == 169 && b == 254) return true;
  if (a == 172 && (b & 0xF0) == 16) return true;  // 172.16.0.0/12
  if (a == 192 && b == 0 && c == 0) return true;  // 192.0.0.0/24, protocol assignments
  if (a == 192 && b == 168) return true;
  if (a == 198 && (b & 0xFE) == 18) return true;  // 198.18.0.0/15, benchmarking
  return a >= 224;                                // multicast, reserved and broadcast
}

bool all_zero(const std::array<std::uint8_t, 16>& bytes, std::size_t count) {
  return std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count),
                     [](std::uint8_t byte) { return byte == 0; });
}

}  // namespace

IpAddress IpAddress::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  IpAddress address;
  address.bytes[0] = a;
  address.bytes[1] = b;
  address.bytes[2] = c;
  address.bytes[3] = d;
  return address;
}

std::optional<IpAddress> IpAddress::parse(std::string_view text) {
  std::string copy(text);
  IpAddress address;
  if (inet_pton(AF_INET, copy.c_str(), address.bytes.data()) == 1) return address;
  address.family = Family::kV6;
  if (inet_pton(AF_INET6, copy.c_str(), address.bytes.data()) == 1) return address;
  return std::nullopt;
}

std::string IpAddress::to_string() const {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(family == Family::kV4 ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
  return text;
}

bool is_blocked_address(const IpAddress& address) {
  const auto& b = address.bytes;
  if (address.family == IpAddress::Family::kV4) return is_blocked_v4(&b[0]);
  // ::/96 is the IPv4-compatible form; :: and ::1 embed 0.0.0.0/8 and are blocked with it.
  if (all_zero(b, 12)) return is_blocked_v4(&b[12]);
  // ::ffff:0:0/96, IPv4-mapped.
  if (all_zero(b, 10) && b[10] == 0xFF && b[11] == 0xFF) return is_blocked_v4(&b[12]);
  // 64:ff9b::/96: a NAT64 gateway connects to the embedded address, which may be the
  // gateway's own network; the whole prefix is refused.
  static constexpr std::uint8_t kNat64[12] = {0, 0x64, 0xFF, 0x9B};
  if (std::equal(b.begin(), b.begin() + 12, kNat64)) return true;
  // 2002::/16, 6to4: the relay forwards to the IPv4 address in the next four bytes.
  if (b[0] == 0x20 && b[1] == 0x02) return is_blocked_v4(&b[2]);
  if ((b[0] & 0xFE) == 0xFC) return true;                  // fc00::/7, unique local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return true;  // fe80::/10, link-local
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return true;  // fec0::/10, old site-local
  return b[0] == 0xFF;                                     // ff00::/8, multicast
}

}  // namespace quorvel::article_images
