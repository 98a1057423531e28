#pragma once

#include <string>
#include <string_view>

namespace quorvel::framework {

// scheme://host[:port] of a URI, the scheme lower-cased and the port only when one is
// written; empty when the URI has no host or cannot be read (a malformed authority, a port
// that is not a number up to 65535, a bad percent escape in the host).
std::string origin_of(std::string_view uri);

}  // namespace quorvel::framework
