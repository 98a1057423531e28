#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::article_images {

// An IPv4 or IPv6 address; IPv4 uses the first four bytes.
struct IpAddress {
  enum class Family { kV4, kV6 };
  Family family = Family::kV4;
  std::array<std::uint8_t, 16> bytes{};

  static IpAddress v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
  // Plain dotted-decimal IPv4 or IPv6 text without brackets; anything else is nothing.
  static std::optional<IpAddress> parse(std::string_view text);

  std::string to_string() const;
  friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// Decides whether the cache may connect to an address: true means the address is blocked.
using AddressPolicy = std::function<bool(const IpAddress&)>;

// Local, private, link-local, multicast and reserved addresses, the NAT64 prefix, and IPv6
// forms that embed a blocked IPv4 address (mapped, compatible, 6to4) are never fetched from.
bool is_blocked_address(const IpAddress& address);

}  // namespace quorvel::article_images
