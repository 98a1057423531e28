#include "script_hash.h"

#include <openssl/evp.h>

#include <array>

#include "embed_error.h"

namespace quorvel::embed {
namespace {

using Digest = std::array<unsigned char, 32>;

Digest sha256(std::span<const std::uint8_t> bytes) {
  Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw EmbedError("SHA-256 computation failed");
  }
  return digest;
}

}  // namespace

std::string sha256_token(std::span<const std::uint8_t> bytes) {
  const Digest digest = sha256(bytes);
  std::array<unsigned char, 45> base64{};  // 4 * ceil(32 / 3) characters and a terminating NUL
  const int length = EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digest.size()));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64.data()), length) + "'";
}

std::string sha256_token(std::string_view text) {
  return sha256_token(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : sha256(bytes)) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

}  // namespace quorvel::embed
