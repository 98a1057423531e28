#include "platform/windows/registry.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace quorvel::platform::windows {
namespace {

// Key and value names are ASCII, so widening each character is enough.
std::wstring widen(std::string_view ascii) { return std::wstring(ascii.begin(), ascii.end()); }

HKEY root_of(RegistryHive hive) {
  return hive == RegistryHive::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// A key opened for reading values, closed again whichever way the read ends.
class OpenKey {
 public:
  OpenKey(RegistryHive hive, std::string_view path) {
    if (RegOpenKeyExW(root_of(hive), widen(path).c_str(), 0, KEY_QUERY_VALUE, &key_) !=
        ERROR_SUCCESS)
      key_ = nullptr;
  }
  ~OpenKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

struct RawValue {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> bytes;
};

std::optional<RawValue> query(RegistryHive hive, std::string_view key, std::string_view name) {
  const OpenKey open(hive, key);
  if (open.get() == nullptr) return std::nullopt;
  const std::wstring value_name = widen(name);
  RawValue raw;
  DWORD size = 0;
  if (RegQueryValueExW(open.get(), value_name.c_str(), nullptr, &raw.type, nullptr, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // A value that grows between the two reads fails this call; the next call reads it afresh.
  raw.bytes.resize(size);
  if (RegQueryValueExW(open.get(), value_name.c_str(), nullptr, &raw.type, raw.bytes.data(),
                       &size) != ERROR_SUCCESS)
    return std::nullopt;
  raw.bytes.resize(size);
  return raw;
}

RegistryType type_of(DWORD type) {
  switch (type) {
    case REG_DWORD:
      return RegistryType::kDword;
    case REG_DWORD_BIG_ENDIAN:
      return RegistryType::kDwordBigEndian;
    default:
      return RegistryType::kOther;
  }
}

std::optional<std::string> to_utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, nullptr,
                                       0, nullptr, nullptr);
  if (size <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, text.data(), size,
                          nullptr, nullptr) != size)
    return std::nullopt;
  return text;
}

}  // namespace

std::optional<RegistryValue> read_registry_value(RegistryHive hive, std::string_view key,
                                                 std::string_view name) {
  auto raw = query(hive, key, name);
  if (!raw) return std::nullopt;
  return RegistryValue{type_of(raw->type), std::move(raw->bytes)};
}

std::optional<std::string> read_registry_string(RegistryHive hive, std::string_view key,
                                                std::string_view name) {
  const auto raw = query(hive, key, name);
  if (!raw || raw->type != REG_SZ) return std::nullopt;
  std::wstring wide(raw->bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), raw->bytes.data(), wide.size() * sizeof(wchar_t));
  // Stored strings usually, but not always, carry their terminating zero.
  while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
  return to_utf8(wide);
}

}  // namespace quorvel::platform::windows
