#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/reply.h"
#include "framework/window_config.h"

namespace quorvel::framework {

class WebViewCore;

// What the window needs from the application before it exists.
struct WebViewSetup {
  std::filesystem::path data_dir;      // the engine's storage (cookies, local storage, …)
  std::filesystem::path cache_dir;     // the engine's caches
  std::string app_origin;              // where the app's scheme requests come from
  bool asset_protocol = false;         // serve the asset scheme too
  std::vector<std::uint8_t> icon_svg;  // the window icon; empty when the client has none
};

// One page call waiting for its answer, in the backend's own terms (a WebKit reply, a
// WebView2 deferral). post_reply is called exactly once, from any thread: the backend
// carries the reply to the thread that runs its event loop.
class PendingInvoke {
 public:
  virtual ~PendingInvoke() = default;
  virtual void post_reply(SerialisedReply reply) = 0;
};

// The hooks a web engine implements; everything it decides is asked of the WebViewCore it
// is handed (the page session, the navigation policy, the scheme answers), so an engine for
// another system is written without touching the framework.
//
// The engine reports to the core: on_load_started, on_load_committed and on_load_failed as
// the top frame loads; on_invoke for each message on the invoke channel; decide_navigation
// before a navigation, a top-frame response or a new window; serve_app_request and
// serve_asset_request for its scheme requests.
class WebViewBackend {
 public:
  virtual ~WebViewBackend() = default;

  // Starts the toolkit; an error text when it cannot (no display).
  virtual std::optional<std::string> start() = 0;

  // Creates the window and its web view: its storage, the schemes it serves, the invoke
  // channel reporting to `core`. Nothing is shown or loaded yet.
  virtual std::optional<std::string> create_window(const WindowConfig& config,
                                                   const WebViewSetup& setup,
                                                   WebViewCore& core) = 0;

  // A script expression whose value is a function that sends a message text over the invoke
  // channel and returns a promise of the reply text (see bridge_script).
  virtual std::string post_function() const = 0;

  // The script evaluated in the top frame before any page script, for the documents of the
  // patterns' origins; it replaces the one given before and applies from the next load.
  virtual void set_init_script(const std::string& script,
                               const std::vector<std::string>& origin_patterns) = 0;

  virtual void navigate(const std::string& url) = 0;

  // Shows the window as its configuration says and runs the event loop until it closes.
  virtual void run_loop() = 0;

  // Hands a web page that is not the app's to the system browser.
  virtual void open_externally(const std::string& url) = 0;
};

}  // namespace quorvel::framework
