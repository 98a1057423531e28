// Content-security-policy hash sources.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvel::embed {

// "'sha256-" + standard Base64 of the SHA-256 digest of `bytes` + "'".
std::string sha256_token(std::span<const std::uint8_t> bytes);
std::string sha256_token(std::string_view text);

// Lower-case hexadecimal SHA-256 digest.
std::string sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::embed
