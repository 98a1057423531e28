#include "http_bridge/url_scope.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "net/ascii.h"
#include "net/url_parts.h"

namespace quorvel::http_bridge {
namespace {

using net::UrlHandle;

std::string lower(std::string_view text) { return net::ascii_lower(text); }

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags = 0) {
  return net::url_part(handle, which, flags);
}

std::optional<unsigned> default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return std::nullopt;
}

std::optional<UrlTarget> target_of(CURLU* handle) {
  auto scheme = part(handle, CURLUPART_SCHEME);
  auto host = part(handle, CURLUPART_HOST);
  auto port = part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = part(handle, CURLUPART_PATH);
  auto url = part(handle, CURLUPART_URL);
  if (!scheme || !host || !port || !path || !url) return std::nullopt;
  UrlTarget target;
  target.scheme = lower(*scheme);
  target.host = lower(*host);
  if (std::from_chars(port->data(), port->data() + port->size(), target.port).ec != std::errc{})
    return std::nullopt;
  target.path = *path;
  target.url = *url;
  return target;
}

// "*" matches any run of characters, "/" included; everything else matches itself.
bool glob_matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::optional<UrlTarget> parse_target(std::string_view url) {
  UrlHandle handle(curl_url());
  if (!handle) return std::nullopt;
  std::string text(url);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return target_of(handle.get());
}

std::optional<UrlPattern> UrlPattern::parse(std::string_view pattern) {
  UrlPattern out;
  out.text_ = std::string(pattern);
  auto separator = pattern.find("://");
  if (separator == std::string_view::npos || separator == 0) return std::nullopt;
  out.scheme_ = lower(pattern.substr(0, separator));
  auto rest = pattern.substr(separator + 3);
  // Query and fragment of a pattern are ignored: any are allowed.
  rest = rest.substr(0, rest.find_first_of("?#"));
  auto slash = rest.find('/');
  auto authority = rest.substr(0, slash);
  out.path_ = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

  std::string_view host = authority, port;
  if (authority.front() == '[') {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    auto after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty() || host.find('*') != std::string_view::npos) return std::nullopt;
  out.host_ = lower(host);
  if (port.empty()) {
    auto fallback = default_port(out.scheme_);
    if (!fallback) return std::nullopt;
    out.port_ = *fallback;
  } else {
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), out.port_);
    if (ec != std::errc{} || end != port.data() + port.size() || out.port_ > 65535)
      return std::nullopt;
  }
  return out;
}

bool UrlPattern::matches(const UrlTarget& target) const {
  return target.scheme == scheme_ && target.host == host_ && target.port == port_ &&
         glob_matches(path_, target.path);
}

UrlScope::UrlScope(const std::vector<std::string>& patterns, std::vector<std::string>* rejected) {
  for (const auto& text : patterns) {
    if (auto pattern = UrlPattern::parse(text))
      patterns_.push_back(std::move(*pattern));
    else if (rejected != nullptr)
      rejected->push_back(text);
  }
}

void UrlScope::add(const UrlScope& other) {
  patterns_.insert(patterns_.end(), other.patterns_.begin(), other.patterns_.end());
}

bool UrlScope::allows(const UrlTarget& target) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const UrlPattern& p) { return p.matches(target); });
}

bool UrlScope::allows(std::string_view url) const {
  auto target = parse_target(url);
  return target && allows(*target);
}

}  // namespace quorvel::http_bridge
