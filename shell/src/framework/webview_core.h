#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/app.h"
#include "framework/asset_protocol.h"
#include "framework/navigation_policy.h"
#include "framework/page_session.h"
#include "framework/webview_backend.h"

namespace quorvel::framework {

// The answer to a scheme request, which the backend turns into its engine's response.
struct SchemeResponse {
  enum class Outcome { kServed, kNotFound, kRefused };
  Outcome outcome = Outcome::kNotFound;
  std::string refusal;  // why, when refused
  std::string mime_type;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
};

enum class NavigationKind {
  kFrame,        // any frame's navigation, before its request
  kTopDocument,  // the top frame's response, before its document is shown
  kNewWindow,
};

// The engine-independent half of the window: starts it through the backend's hooks and
// makes every decision the backend reports to it.
class WebViewCore {
 public:
  WebViewCore(App& app, WebViewBackend& backend);

  // Starts the toolkit, creates the window, loads the app and runs the loop until it closes.
  std::optional<std::string> run();

  void on_load_started();
  void on_load_committed(std::string_view uri);
  void on_load_failed(bool committed);

  // A message on the invoke channel; the answer goes to `pending`, at once for refusals and
  // synchronous commands, later (from a worker) for the others.
  void on_invoke(std::string_view message, std::shared_ptr<PendingInvoke> pending);

  // Web pages that are not the app's are handed to the system browser here.
  NavigationVerdict decide_navigation(NavigationKind kind, std::string_view uri);

  SchemeResponse serve_app_request(std::string_view uri, std::string_view path) const;
  SchemeResponse serve_asset_request(std::string_view path) const;

 private:
  void install_bridge_script();
  std::string start_uri(const WindowConfig& config) const;

  App& app_;
  WebViewBackend& backend_;
  PageSession session_;
  AssetScope asset_scope_;
};

// The application's host over a backend: App::run runs a WebViewCore on it.
std::unique_ptr<WebViewHost> host_over(std::unique_ptr<WebViewBackend> backend);

}  // namespace quorvel::framework
