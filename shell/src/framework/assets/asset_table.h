// The embedded client: a read-only table of Brotli-compressed files keyed by their served path,
// generated at build time and looked up through a perfect hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quorvel::framework {

struct AssetEntry {
  std::string_view path;      // served path, beginning with "/"
  const std::uint8_t* data;   // Brotli stream
  std::size_t size;           // bytes at `data`
  std::size_t original_size;  // bytes after decompression
};

// The hash tokens of the inline <script> elements of one HTML page.
struct PageScriptHashes {
  std::string_view page;
  std::span<const std::string_view> tokens;
};

struct AssetTable {
  // Slot i holds the one key that hashes to it (see perfect_hash.h); every slot is occupied.
  std::span<const AssetEntry> slots;
  // One displacement per bucket.
  std::span<const std::uint32_t> displacements;
  // "'sha256-…'" tokens of every ".js" file.
  std::span<const std::string_view> global_script_hashes;
  std::span<const PageScriptHashes> page_script_hashes;

  // Exact key lookup; nullptr when the path is not in the table.
  const AssetEntry* find(std::string_view path) const;
  std::size_t size() const { return slots.size(); }
  // Inline-script tokens of `page`; empty when the page has none or is not an HTML page.
  std::span<const std::string_view> page_tokens(std::string_view page) const;
};

}  // namespace quorvel::framework

namespace quorvel::generated {
// The client's table, defined by the code that the build generates from the client's build folder.
const quorvel::framework::AssetTable& embedded_assets();
}  // namespace quorvel::generated
