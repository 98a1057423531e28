#include "article_images/resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quorvel::article_images {

Resolver system_resolver() {
  return [](const std::string& host, std::uint16_t port) -> std::optional<std::vector<IpAddress>> {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_IDN;  // names with non-ASCII letters are looked up in their ASCII form
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
      return std::nullopt;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, freeaddrinfo);
    std::vector<IpAddress> addresses;
    for (const addrinfo* info = found; info != nullptr; info = info->ai_next) {
      IpAddress address;
      if (info->ai_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(info->ai_addr);
        std::memcpy(address.bytes.data(), &v4->sin_addr, 4);
      } else if (info->ai_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(info->ai_addr);
        address.family = IpAddress::Family::kV6;
        std::memcpy(address.bytes.data(), &v6->sin6_addr, 16);
      } else {
        continue;
      }
      if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
        addresses.push_back(address);
    }
    return addresses;
  };
}

}  // namespace quorvel::article_images
