// The application protocol's answer for one request path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assets/asset_table.h"

namespace quorvel::framework {

struct ServedAsset {
  int status;  // 200, 404 when the table has no index page, 500 for an undecodable entry
  std::string mime_type;
  std::vector<std::uint8_t> body;
  std::optional<std::string> content_security_policy;  // only on HTML pages
};

// Resolves the path, decodes only that entry and types it. An HTML page carries the configured
// policy extended with its script hashes; other files, and every file when no policy is
// configured (blank), carry none. Never throws for a bad path or entry: errors become statuses.
ServedAsset serve_asset(const AssetTable& table, std::string_view request_path,
                        std::string_view configured_policy);

}  // namespace quorvel::framework
