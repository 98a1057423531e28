#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::http_bridge {

// The parts of a request URL that decide where a connection goes, as the HTTP client itself
// reads them: the scope is checked against exactly what will be connected to.
struct UrlTarget {
  std::string scheme;  // lower case
  std::string host;    // lower case; IPv6 literals keep their brackets
  unsigned port = 0;   // the scheme's default port when the URL names none
  std::string path;    // normalised, without query and fragment
  std::string url;     // the whole URL as the client will request it
};

// Parses an absolute URL; nothing for a malformed one or one without a scheme.
std::optional<UrlTarget> parse_target(std::string_view url);

// One allow-list entry such as "https://quorvel.app/**": scheme, host and port must match
// exactly (a missing port is the scheme's default); in the path "*" matches any run of
// characters, so "**" after the last "/" admits any remainder. Query and fragment are free.
class UrlPattern {
 public:
  static std::optional<UrlPattern> parse(std::string_view pattern);
  bool matches(const UrlTarget& target) const;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string scheme_;
  std::string host_;
  unsigned port_ = 0;
  std::string path_;
};

// The URLs the bridge may reach: any of its patterns. An empty scope admits nothing.
class UrlScope {
 public:
  UrlScope() = default;
  // Patterns that do not parse are left out and listed in `rejected` when given.
  explicit UrlScope(const std::vector<std::string>& patterns,
                    std::vector<std::string>* rejected = nullptr);

  void add(UrlPattern pattern) { patterns_.push_back(std::move(pattern)); }
  void add(const UrlScope& other);
  bool allows(const UrlTarget& target) const;
  bool allows(std::string_view url) const;
  bool empty() const { return patterns_.empty(); }

 private:
  std::vector<UrlPattern> patterns_;
};

}  // namespace quorvel::http_bridge
