#include "platform/app_origin.h"

namespace quorvel::platform {

// WebKitGTK serves a registered custom scheme as a secure origin of its own.
std::string app_origin() { return "velvane://localhost"; }

}  // namespace quorvel::platform
