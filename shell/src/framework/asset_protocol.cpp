#include "framework/asset_protocol.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quorvel::framework {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_below(const std::filesystem::path& file, const std::filesystem::path& root) {
  auto f = file.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f) {
    if (r->empty()) continue;  // trailing separator of the root
    if (f == file.end() || *f != *r) return false;
  }
  return f != file.end();  // strictly below, not the root itself
}

// The media type a picture's file name records; empty for any other file.
std::string picture_type(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
  if (extension == ".png") return "image/png";
  if (extension == ".gif") return "image/gif";
  if (extension == ".webp") return "image/webp";
  return {};
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hex_value(text[i + 1]);
    int lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    char decoded = static_cast<char>(hi * 16 + lo);
    if (decoded == '\0') return std::nullopt;
    out.push_back(decoded);
    i += 2;
  }
  return out;
}

AssetScope make_asset_scope(const std::vector<std::string>& patterns,
                            const std::filesystem::path& app_cache,
                            const std::filesystem::path& app_local_data) {
  AssetScope scope;
  for (const auto& pattern : patterns) {
    std::string_view p = pattern;
    constexpr std::string_view kAny = "/**";
    if (p.size() < kAny.size() || p.substr(p.size() - kAny.size()) != kAny) continue;
    p.remove_suffix(kAny.size());
    std::filesystem::path root;
    if (p.rfind("$APPCACHE", 0) == 0) {
      root = app_cache.string() + std::string(p.substr(9));
    } else if (p.rfind("$APPLOCALDATA", 0) == 0) {
      root = app_local_data.string() + std::string(p.substr(13));
    } else if (!p.empty() && p.front() == '/') {
      root = std::string(p);
    } else {
      continue;  // an unknown variable or a relative pattern allows nothing
    }
    scope.roots.push_back(root.lexically_normal());
  }
  return scope;
}

std::optional<std::filesystem::path> resolve_scoped_asset(std::string_view url_path,
                                                          const AssetScope& scope) {
  auto decoded = percent_decode(url_path);
  if (!decoded || decoded->empty() || decoded->front() != '/') return std::nullopt;
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(*decoded, ec);
  if (ec || !std::filesystem::is_regular_file(real, ec) || ec) return std::nullopt;
  for (const auto& root : scope.roots) {
    // Compare with the root's real location too, so a scope folder reached through a
    // link still works while links out of it do not.
    std::filesystem::path real_root = std::filesystem::weakly_canonical(root, ec);
    if (ec) continue;
    if (is_below(real, real_root)) return real;
  }
  return std::nullopt;
}

AssetAnswer answer_asset_request(std::string_view url_path, const AssetScope& scope) {
  AssetAnswer answer;
  auto file = resolve_scoped_asset(url_path, scope);
  if (!file) {
    answer.refusal = "asset outside the allowed scope";
    return answer;
  }
  answer.mime_type = picture_type(*file);
  if (answer.mime_type.empty()) {
    answer.refusal = "asset of a type that is not served";
    return answer;
  }
  std::ifstream in(*file, std::ios::binary);
  answer.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    answer.body.clear();
    answer.refusal = "asset could not be read";
    return answer;
  }
  answer.served = true;
  answer.headers = {{"X-Content-Type-Options", "nosniff"},
                    {"Content-Security-Policy", "default-src 'none'; sandbox"}};
  return answer;
}

std::string asset_url_for(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "asset://localhost";
  for (unsigned char c : file.string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

}  // namespace quorvel::framework
