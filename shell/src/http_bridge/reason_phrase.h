#pragma once

#include <string>

namespace quorvel::http_bridge {

// The standard reason phrase of a status, for answers whose status line carries none
// (HTTP/2 and later); empty for an unknown status.
std::string reason_phrase(long status);

}  // namespace quorvel::http_bridge
