#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/result.h"
#include "http_bridge/url_scope.h"

namespace quorvel::http_bridge {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the page described it in the fetch operation's `clientConfig`, checked.
struct RequestConfig {
  std::string method = "GET";
  UrlTarget target;
  HeaderList headers;
  std::optional<std::string> body;
  std::optional<long> max_redirections;
  std::optional<long> connect_timeout_ms;
};

// Reads the fetch operation's arguments; throws std::invalid_argument with a text for the
// page when they are malformed, name a proxy, or set a header that frames the request or
// carries the jar's cookies. The scope is not checked here.
RequestConfig parse_request_config(const framework::Json& args);

}  // namespace quorvel::http_bridge
