// The table generated from a client build folder, before it is written out as source code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "perfect_hash_builder.h"

namespace quorvel::embed {

struct EmbeddedFile {
  std::string path;
  std::vector<std::uint8_t> compressed;
  std::size_t original_size = 0;
};

struct PageTokens {
  std::string page;
  std::vector<std::string> tokens;
};

struct EmbeddedTable {
  std::vector<EmbeddedFile> files;  // ordered by path
  PerfectHashLayout layout;         // over the paths of `files`
  std::vector<std::string> global_script_hashes;
  std::vector<PageTokens> page_script_hashes;
};

// Reads, hashes and compresses every file of `folder` (compression runs on all cores). Throws
// EmbedError when the folder cannot be embedded.
EmbeddedTable build_embedded_table(const std::filesystem::path& folder);

}  // namespace quorvel::embed
