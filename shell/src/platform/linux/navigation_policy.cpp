#include "platform/linux/navigation_policy.h"

#include <glib.h>

#include <algorithm>

namespace quorvel::platform::linux_gtk {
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

std::string origin_of(std::string_view uri) {
  std::string text(uri);
  GUri* parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return {};
  std::string origin;
  if (const char* host = g_uri_get_host(parsed); host != nullptr && *host != '\0') {
    origin.append(g_uri_get_scheme(parsed)).append("://").append(host);
    if (int port = g_uri_get_port(parsed); port > 0)
      origin.append(":").append(std::to_string(port));
  }
  g_uri_unref(parsed);
  return origin;
}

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

}  // namespace quorvel::platform::linux_gtk
