#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::http_bridge {

// Header bytes travel to the page as text whose characters are those bytes (U+0000 to U+00FF),
// the way the web's Headers present them; the JSON transport needs that text as UTF-8.
std::string latin1_to_utf8(std::string_view bytes);

// The reverse; nothing when the text is not UTF-8 or holds a character above U+00FF.
std::optional<std::string> utf8_to_latin1(std::string_view text);

}  // namespace quorvel::http_bridge
