// Content types of served entries.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::framework {

inline constexpr std::string_view kFallbackMimeType = "application/octet-stream";

// By extension for the client's text formats (.html, .js, .css, .json, .svg), otherwise by the
// file's leading bytes (fonts and pictures), otherwise application/octet-stream.
std::string_view mime_type_for(std::string_view path, std::span<const std::uint8_t> leading_bytes);

// True when the file name's extension, compared without regard to letter case, is `extension`
// (given in lower case, without the dot).
bool has_extension(std::string_view path, std::string_view extension);

inline bool is_html_path(std::string_view path) { return has_extension(path, "html"); }

}  // namespace quorvel::framework
