#include "framework/assets/serve_asset.h"

#include <utility>

#include "framework/assets/content_policy.h"
#include "framework/assets/decompress.h"
#include "framework/assets/mime_type.h"
#include "framework/assets/request_path.h"

namespace quorvel::framework {
namespace {

ServedAsset plain_error(int status, std::string_view text) {
  return {status, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end()), std::nullopt};
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\n\f\r") == std::string_view::npos;
}

}  // namespace

ServedAsset serve_asset(const AssetTable& table, std::string_view request_path,
                        std::string_view configured_policy) {
  const AssetEntry* entry = resolve_asset(table, request_path);
  if (entry == nullptr) return plain_error(404, "asset not found");

  std::vector<std::uint8_t> body;
  try {
    body = decompress_asset(*entry);
  } catch (const AssetDecodeError&) {
    return plain_error(500, "asset cannot be decoded");
  }

  ServedAsset served{200, std::string(mime_type_for(entry->path, body)), std::move(body),
                     std::nullopt};
  if (is_html_path(entry->path) && !is_blank(configured_policy)) {
    served.content_security_policy = policy_for_html(
        configured_policy, table.page_tokens(entry->path), table.global_script_hashes);
  }
  return served;
}

}  // namespace quorvel::framework
