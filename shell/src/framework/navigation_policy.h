#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::framework {

// What becomes of a navigation the page asks for.
enum class NavigationVerdict {
  kAllow,
  kOpenExternally,  // handed to the system browser, never shown in the window
  kRefuse,
};

// A frame's navigation, before its request is sent. WebKit does not tell which frame
// navigates, so web links are allowed here (a frame may show another site) and the top
// frame is held to the app at its response (top_document_verdict). Every other scheme is
// refused, for frames too: the policy frames only http and https.
NavigationVerdict navigation_verdict(std::string_view uri,
                                     const std::vector<std::string>& trusted_origins);

// The top frame's document: only the app's own; other web pages go to the system browser.
NavigationVerdict top_document_verdict(std::string_view uri,
                                       const std::vector<std::string>& trusted_origins);

// A request for a new window: there is only one, so web links go to the system browser.
NavigationVerdict new_window_verdict(std::string_view uri);

}  // namespace quorvel::framework
