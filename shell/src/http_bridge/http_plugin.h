#pragma once

#include "framework/commands.h"

namespace quorvel::http_bridge {

// The "http" plugin: the fetch-compatible bridge through which the client reaches the
// service. Its default permission set grants the five operations.
framework::Plugin make_http_plugin();

}  // namespace quorvel::http_bridge
