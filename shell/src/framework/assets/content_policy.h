// The content security policy that accompanies an HTML page.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quorvel::framework {

// The configured policy with its script sources extended by the page's inline-script tokens, then
// by the tokens of every script file. Directives are re-joined with "; "; all other directives
// keep their text. script-src-elem, which takes precedence for <script> elements, is extended the
// same way. A policy without script-src gains one that starts from default-src's sources (which
// script-src would otherwise inherit); without either, scripts are unrestricted and the policy is
// left as it is. A lone 'none' is replaced by the tokens, since browsers drop 'none' next to
// other sources. A blank configured policy yields "".
std::string policy_for_html(std::string_view configured_policy,
                            std::span<const std::string_view> page_tokens,
                            std::span<const std::string_view> global_tokens);

}  // namespace quorvel::framework
