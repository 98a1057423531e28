#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "article_images/address_policy.h"
#include "article_images/reasons.h"

namespace quorvel::article_images {

// A requested image URL (or redirect target) that passed validation.
struct ImageUrl {
  std::string href;    // the parsed URL handed to the HTTP client
  std::string scheme;  // "http" or "https"
  // Without trailing dots and lower-cased; an IPv6 literal without its brackets.
  std::string host;
  std::optional<IpAddress> address;  // set when the host is an address literal
  std::uint16_t port = 0;            // the explicit port or the scheme's default
  std::string path;                  // as written in the URL, percent-encoded
};

using UrlCheck = std::variant<ImageUrl, SkipReason>;

// Drops surrounding white space (every Unicode White_Space character).
std::string trim_url(std::string_view text);

// Trims and checks one URL: absolute http or https with a host that is not local or private.
// Address literals (IPv4 in any numeric form, IPv6 in brackets) are checked here and are
// later used without name resolution.
UrlCheck check_image_url(std::string_view text);

// Resolves a redirect's Location against the URL that answered and checks the result.
UrlCheck resolve_redirect(const ImageUrl& current, std::string_view location);

}  // namespace quorvel::article_images
