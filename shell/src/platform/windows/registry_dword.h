#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "desktop_appearance/accent_color.h"

namespace quorvel::platform::windows {

// The registry value types the accent decoding tells apart.
enum class RegistryType { kDword, kDwordBigEndian, kOther };

// A registry value as stored: its type and its raw bytes.
struct RegistryValue {
  RegistryType type = RegistryType::kOther;
  std::vector<std::uint8_t> bytes;
};

// The accent held in a 4-byte DWORD (little-endian as stored, big-endian byte-swapped): the
// lowest byte is red, then green, then blue; the highest byte is ignored. Any other type or
// size gives nothing.
std::optional<desktop_appearance::Rgb> decode_accent_dword(const RegistryValue& value);

}  // namespace quorvel::platform::windows
