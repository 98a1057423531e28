#include "platform/app_origin.h"

namespace quorvel::platform {

// The Windows web view serves an application's files best from a host name mapped to them;
// names under .localhost never reach the network.
std::string app_origin() { return "https://velvane.localhost"; }

}  // namespace quorvel::platform
