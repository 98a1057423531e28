#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "article_images/address_policy.h"

namespace quorvel::article_images {

// Resolves a host name for a connection to `port`. Nothing means the resolution failed.
using Resolver = std::function<std::optional<std::vector<IpAddress>>(const std::string& host,
                                                                     std::uint16_t port)>;

// The platform's resolver (getaddrinfo), returning every address it knows for the name.
Resolver system_resolver();

}  // namespace quorvel::article_images
