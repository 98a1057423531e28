#pragma once

#include <string>
#include <string_view>

namespace quorvel::net {

// Letters A-Z lowered, every other byte kept: schemes, host names and header names are
// compared this way, whatever the process locale.
std::string ascii_lower(std::string_view text);

// Equal once both are ASCII-lowered.
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace quorvel::net
