#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/assets/asset_table.h"
#include "framework/capability.h"
#include "framework/window_config.h"

namespace quorvel::framework {

// The application context: configuration, the embedded asset table and the permission
// tables, fixed at build time and built once before the application starts.
struct Context {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::string content_security_policy;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_scope;  // patterns such as "$APPCACHE/article-images/**"
  std::string dev_url;  // loaded instead of the assets in development builds
  bool use_dev_url = false;
  std::string frontend_dist;
  std::vector<Capability> capabilities;
  const AssetTable* assets = nullptr;

  const WindowConfig* window(std::string_view label) const;
};

// Reads the configuration document; throws std::runtime_error with a readable message on a
// malformed or incomplete document.
Context parse_context(std::string_view config_json, const AssetTable& assets);

}  // namespace quorvel::framework
