#include "framework/assets/request_path.h"

#include <optional>

namespace quorvel::framework {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Web views send file names with spaces or non-ASCII letters percent-encoded; table keys are raw.
// A malformed escape is kept as written.
std::string percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = hex_value(text[i + 1]);
      const auto low = hex_value(text[i + 2]);
      if (high && low) {
        decoded.push_back(static_cast<char>(*high * 16 + *low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

}  // namespace

std::string normalize_request_path(std::string_view request_path) {
  const std::size_t end = request_path.find_first_of("?#");
  std::string path = percent_decode(request_path.substr(0, end));
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) return std::string(kIndexPage);
  return path;
}

const AssetEntry* resolve_asset(const AssetTable& table, std::string_view request_path) {
  const std::string path = normalize_request_path(request_path);
  if (const AssetEntry* exact = table.find(path)) return exact;
  if (const AssetEntry* page = table.find(path + ".html")) return page;
  if (const AssetEntry* folder_index = table.find(path + std::string(kIndexPage))) {
    return folder_index;
  }
  return table.find(kIndexPage);
}

}  // namespace quorvel::framework
