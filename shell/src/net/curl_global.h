#pragma once

namespace quorvel::net {

// The HTTP client's process-wide set-up, done once before the first handle is made.
void ensure_curl_initialised();

}  // namespace quorvel::net
