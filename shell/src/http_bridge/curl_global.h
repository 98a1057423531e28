#pragma once

namespace quorvel::http_bridge {

// The HTTP client's process-wide set-up, done once before the first handle is made.
void ensure_curl_initialised();

}  // namespace quorvel::http_bridge
