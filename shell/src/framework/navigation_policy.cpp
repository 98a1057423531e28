#include "framework/navigation_policy.h"

#include <algorithm>

#include "framework/origin.h"

namespace quorvel::framework {
namespace {

bool is_web(std::string_view uri) {
  std::string scheme = origin_of(uri);
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

bool is_trusted(std::string_view uri, const std::vector<std::string>& trusted_origins) {
  std::string origin = origin_of(uri);
  return !origin.empty() &&
         std::find(trusted_origins.begin(), trusted_origins.end(), origin) != trusted_origins.end();
}

}  // namespace

NavigationVerdict navigation_verdict(std::string_view uri,
                                     const std::vector<std::string>& trusted_origins) {
  if (is_trusted(uri, trusted_origins) || is_web(uri)) return NavigationVerdict::kAllow;
  // The document of a frame written inline; it cannot be a top-level address.
  if (uri == "about:srcdoc") return NavigationVerdict::kAllow;
  return NavigationVerdict::kRefuse;
}

NavigationVerdict top_document_verdict(std::string_view uri,
                                       const std::vector<std::string>& trusted_origins) {
  if (is_trusted(uri, trusted_origins)) return NavigationVerdict::kAllow;
  return is_web(uri) ? NavigationVerdict::kOpenExternally : NavigationVerdict::kRefuse;
}

NavigationVerdict new_window_verdict(std::string_view uri) {
  return is_web(uri) ? NavigationVerdict::kOpenExternally : NavigationVerdict::kRefuse;
}

}  // namespace quorvel::framework
