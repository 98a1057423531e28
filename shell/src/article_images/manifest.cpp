#include "article_images/manifest.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "article_images/atomic_file.h"

namespace quorvel::article_images {
namespace {

bool read_entry(const nlohmann::json& value, ManifestEntry& entry) {
  if (!value.is_object()) return false;
  auto text = [&](const char* key, std::string& out) {
    auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  auto number = [&](const char* key, std::uint64_t& out) {
    auto it = value.find(key);
    if (it == value.end() || !it->is_number_unsigned()) return false;
    out = it->get<std::uint64_t>();
    return true;
  };
  return text("fileName", entry.file_name) && text("contentType", entry.content_type) &&
         number("size", entry.size) && number("createdAt", entry.created_at) &&
         number("lastAccessedAt", entry.last_accessed_at);
}

}  // namespace

Manifest parse_manifest(std::string_view text) {
  auto document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded() || !document.is_object()) return {};
  auto images = document.find("images");
  if (images == document.end() || !images->is_object()) return {};
  Manifest manifest;
  for (const auto& [url, value] : images->items()) {
    ManifestEntry entry;
    if (!read_entry(value, entry)) return {};  // one bad entry makes the whole file unreadable
    manifest.images.emplace(url, std::move(entry));
  }
  return manifest;
}

Manifest load_manifest(const std::filesystem::path& folder) {
  std::ifstream in(folder / kManifestFileName, std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return {};
  return parse_manifest(content.str());
}

std::string serialize_manifest(const Manifest& manifest) {
  nlohmann::ordered_json images = nlohmann::ordered_json::object();
  for (const auto& [url, entry] : manifest.images) {
    images[url] = {{"fileName", entry.file_name},
                   {"contentType", entry.content_type},
                   {"size", entry.size},
                   {"createdAt", entry.created_at},
                   {"lastAccessedAt", entry.last_accessed_at}};
  }
  nlohmann::ordered_json document = {{"images", std::move(images)}};
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::error_code save_manifest(const std::filesystem::path& folder, const Manifest& manifest,
                              std::uint64_t now_ms) {
  return write_file_atomically(folder / kManifestFileName, serialize_manifest(manifest), now_ms);
}

std::optional<std::filesystem::path> entry_file(const std::filesystem::path& folder,
                                                const ManifestEntry& entry) {
  const std::string& name = entry.file_name;
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
    return std::nullopt;
  return folder / name;
}

bool entry_file_exists(const std::filesystem::path& folder, const ManifestEntry& entry) {
  auto file = entry_file(folder, entry);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

void prune_cache(const std::filesystem::path& folder, Manifest& manifest,
                 std::uint64_t limit_bytes) {
  std::uint64_t total = 0;
  for (auto it = manifest.images.begin(); it != manifest.images.end();) {
    std::error_code ec;
    auto file = entry_file(folder, it->second);
    bool present = file && std::filesystem::is_regular_file(*file, ec);
    std::uint64_t size = present ? std::filesystem::file_size(*file, ec) : 0;
    if (!present || ec) {
      it = manifest.images.erase(it);
      continue;
    }
    it->second.size = size;
    total += size;
    ++it;
  }
  if (total <= limit_bytes) return;

  std::vector<std::map<std::string, ManifestEntry>::iterator> by_age;
  for (auto it = manifest.images.begin(); it != manifest.images.end(); ++it) by_age.push_back(it);
  std::stable_sort(by_age.begin(), by_age.end(), [](const auto& a, const auto& b) {
    return a->second.last_accessed_at < b->second.last_accessed_at;
  });
  for (auto it : by_age) {
    if (total <= limit_bytes) break;
    std::error_code ignored;
    std::filesystem::remove(*entry_file(folder, it->second), ignored);
    total -= it->second.size;
    manifest.images.erase(it);
  }
}

}  // namespace quorvel::article_images
