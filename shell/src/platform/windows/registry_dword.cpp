#include "platform/windows/registry_dword.h"

namespace quorvel::platform::windows {

using desktop_appearance::Rgb;

std::optional<Rgb> decode_accent_dword(const RegistryValue& value) {
  if (value.bytes.size() != 4) return std::nullopt;
  const auto& b = value.bytes;
  switch (value.type) {
    case RegistryType::kDword:
      return Rgb{b[0], b[1], b[2]};
    case RegistryType::kDwordBigEndian:
      return Rgb{b[3], b[2], b[1]};
    case RegistryType::kOther:
      break;
  }
  return std::nullopt;
}

}  // namespace quorvel::platform::windows
