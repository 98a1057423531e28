#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace quorvel::article_images {

// Writes `content` to `target` so that readers see either the old file or the whole new one:
// the parent folder is created, the content goes to "tmp-<pid>-<now_ms>" beside the target,
// is flushed to disk and renamed over the target. On failure the temporary file is removed
// and the error is returned.
std::error_code write_file_atomically(const std::filesystem::path& target, std::string_view content,
                                      std::uint64_t now_ms);

}  // namespace quorvel::article_images
