#include "framework/assets/content_policy.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace quorvel::framework {
namespace {

constexpr std::string_view kWhitespace = " \t\n\f\r";

std::string_view trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kWhitespace);
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(kWhitespace);
  return text.substr(start, end - start + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

struct Directive {
  std::string_view name;
  std::string_view sources;  // may be empty
};

Directive split_directive(std::string_view directive) {
  const std::size_t gap = directive.find_first_of(kWhitespace);
  if (gap == std::string_view::npos) return {directive, {}};
  return {directive.substr(0, gap), trim(directive.substr(gap))};
}

std::string extended(std::string_view name, std::string_view sources,
                     std::span<const std::string_view> page_tokens,
                     std::span<const std::string_view> global_tokens) {
  std::string text(name);
  if (!equals_ignoring_case(sources, "'none'") && !sources.empty()) {
    text.append(" ").append(sources);
  }
  for (auto tokens : {page_tokens, global_tokens}) {
    for (std::string_view token : tokens) text.append(" ").append(token);
  }
  return text;
}

}  // namespace

std::string policy_for_html(std::string_view configured_policy,
                            std::span<const std::string_view> page_tokens,
                            std::span<const std::string_view> global_tokens) {
  const bool has_tokens = !page_tokens.empty() || !global_tokens.empty();
  std::vector<std::string> directives;
  bool script_src_seen = false;
  bool script_src_elem_seen = false;
  std::string_view default_sources;
  bool default_src_seen = false;

  std::string_view rest = configured_policy;
  while (!rest.empty()) {
    const std::size_t separator = rest.find(';');
    const std::string_view text = trim(rest.substr(0, separator));
    rest = separator == std::string_view::npos ? std::string_view{} : rest.substr(separator + 1);
    if (text.empty()) continue;

    const Directive directive = split_directive(text);
    // Browsers honour only the first occurrence of a directive, so only that one is extended.
    bool* seen = nullptr;
    if (equals_ignoring_case(directive.name, "script-src")) seen = &script_src_seen;
    if (equals_ignoring_case(directive.name, "script-src-elem")) seen = &script_src_elem_seen;
    if (seen != nullptr && !*seen && has_tokens) {
      directives.push_back(extended(directive.name, directive.sources, page_tokens, global_tokens));
    } else {
      directives.emplace_back(text);
    }
    if (seen != nullptr) *seen = true;
    if (!default_src_seen && equals_ignoring_case(directive.name, "default-src")) {
      default_src_seen = true;
      default_sources = directive.sources;
    }
  }

  if (!script_src_seen && default_src_seen && has_tokens) {
    directives.push_back(extended("script-src", default_sources, page_tokens, global_tokens));
  }

  std::string policy;
  for (const std::string& directive : directives) {
    if (!policy.empty()) policy.append("; ");
    policy.append(directive);
  }
  return policy;
}

}  // namespace quorvel::framework
