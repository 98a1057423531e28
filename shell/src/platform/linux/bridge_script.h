#pragma once

#include <string>
#include <string_view>

namespace quorvel::platform::linux_gtk {

// The page half of the invoke transport, injected into the top frame before any page
// script runs. Messages carry a per-process key that only this script knows, so frames the
// page embeds cannot reach native commands. Replies come back as parsed JSON, never as
// script.
std::string bridge_script(std::string_view handler_name, std::string_view key,
                          std::string_view window_label);

}  // namespace quorvel::platform::linux_gtk
