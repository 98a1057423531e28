#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::framework {

// The page half of the invoke transport, run in the top frame before any page script.
// `post_function` is a script expression, evaluated once when the script starts (before the
// page can replace anything it names), whose value is a function that sends a message text
// to the host and returns a promise of the reply text. Messages carry the per-load key that
// only this script knows, so frames the page embeds cannot reach native commands. Replies
// come back as JSON text that is parsed, never as script.
std::string bridge_script(std::string_view post_function, std::string_view key,
                          std::string_view window_label);

// The engines' allow-list patterns that restrict the script to documents of the trusted
// origins: "<scheme>://<host>/*", a pattern naming a host without its port.
std::vector<std::string> bridge_script_patterns(const std::vector<std::string>& trusted_origins);

}  // namespace quorvel::framework
