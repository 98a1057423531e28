#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::framework {

// What the web content of some windows may call: permission identifiers ("http:default",
// "core:path:default", …) and, per plugin, URL scopes that the plugin enforces itself.
struct Capability {
  std::string identifier;
  std::string description;
  std::vector<std::string> windows;
  std::vector<std::string> permissions;
  std::vector<std::string> http_allow;  // URL patterns of the HTTP bridge's scope

  bool applies_to(std::string_view window_label) const;
  bool grants(std::string_view permission) const;
};

}  // namespace quorvel::framework
