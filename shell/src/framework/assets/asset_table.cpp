#include "framework/assets/asset_table.h"

#include "framework/assets/perfect_hash.h"

namespace quorvel::framework {

const AssetEntry* AssetTable::find(std::string_view path) const {
  if (slots.empty() || displacements.empty()) return nullptr;
  const std::uint64_t hash = perfect_hash::key_hash(path);
  const std::uint32_t displacement =
      displacements[perfect_hash::bucket_of(hash, displacements.size())];
  const AssetEntry& entry = slots[perfect_hash::slot_of(hash, displacement, slots.size())];
  return entry.path == path ? &entry : nullptr;
}

std::span<const std::string_view> AssetTable::page_tokens(std::string_view page) const {
  for (const PageScriptHashes& hashes : page_script_hashes) {
    if (hashes.page == page) return hashes.tokens;
  }
  return {};
}

}  // namespace quorvel::framework
