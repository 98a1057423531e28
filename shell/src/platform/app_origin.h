#pragma once

#include <string>

namespace quorvel::platform {

// The origin the embedded client is served from: the web engine decides which schemes and
// hosts it lets an application serve itself, so each platform names its own.
std::string app_origin();

}  // namespace quorvel::platform
