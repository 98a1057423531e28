#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

namespace quorvel::net {

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
// A parsed URL of the HTTP client, freed when it goes out of scope.
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// One part of a parsed URL as the HTTP client spells it; nothing when the URL has no such
// part or it cannot be read.
std::optional<std::string> url_part(CURLU* handle, CURLUPart part, unsigned flags = 0);

}  // namespace quorvel::net
