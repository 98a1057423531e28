#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvel::article_images {

struct ManifestEntry {
  std::string file_name;
  std::string content_type;
  std::uint64_t size = 0;
  std::uint64_t created_at = 0;        // milliseconds since 1970-01-01 UTC
  std::uint64_t last_accessed_at = 0;  // milliseconds since 1970-01-01 UTC

  friend bool operator==(const ManifestEntry&, const ManifestEntry&) = default;
};

// "manifest.json" of the cache folder: one entry per cached image, keyed by the trimmed URL.
struct Manifest {
  std::map<std::string, ManifestEntry> images;
};

inline constexpr const char* kManifestFileName = "manifest.json";

// A missing, unreadable or malformed manifest reads as an empty one.
Manifest load_manifest(const std::filesystem::path& folder);
Manifest parse_manifest(std::string_view text);
// Two-space indented JSON without a trailing newline.
std::string serialize_manifest(const Manifest& manifest);
std::error_code save_manifest(const std::filesystem::path& folder, const Manifest& manifest,
                              std::uint64_t now_ms);

// The entry's file inside the folder, or nothing when the recorded name could lead out of it.
std::optional<std::filesystem::path> entry_file(const std::filesystem::path& folder,
                                                const ManifestEntry& entry);
bool entry_file_exists(const std::filesystem::path& folder, const ManifestEntry& entry);

// Drops entries whose file is gone, takes every size from the disk, then removes the least
// recently accessed images (and their files) until the total is at most `limit_bytes`.
void prune_cache(const std::filesystem::path& folder, Manifest& manifest,
                 std::uint64_t limit_bytes);

}  // namespace quorvel::article_images
