#pragma once

#include "framework/commands.h"

namespace quorvel::http_bridge {

// The "http" plugin: the fetch-compatible bridge through which the client reaches the
// service. Its default permission set grants the five operations; its setup reads the URL
// scope of each capability and starts the bridge with the cookie jar ".cookies" in the
// application's local data folder.
framework::Plugin make_http_plugin();

}  // namespace quorvel::http_bridge
