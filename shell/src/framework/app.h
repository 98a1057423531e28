#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/commands.h"
#include "framework/context.h"
#include "framework/invoke.h"
#include "framework/managed_state.h"
#include "framework/type_name.h"
#include "framework/worker_pool.h"

namespace quorvel::framework {

class App;

// The platform half: opens the windows of the context, serves the assets, carries invoke
// messages to the dispatcher and runs the native event loop until the last window closes.
class WebViewHost {
 public:
  virtual ~WebViewHost() = default;
  // Returns an error text when the application could not be started or run.
  virtual std::optional<std::string> run(App& app) = 0;
};

class App {
 public:
  App(Context context, CommandRegistry commands, PluginRegistry plugins,
      std::shared_ptr<ManagedState> state, std::unique_ptr<WebViewHost> host);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();  // stops the work in flight before anything it uses goes

  const Context& context() const { return context_; }
  const Dispatcher& dispatcher() const { return dispatcher_; }
  ManagedState& state() { return *state_; }
  const PluginRegistry& plugins() const { return plugins_; }

  // Runs the event loop on the calling thread; returns an error text on failure. Once the
  // loop has ended, queued work is dropped, running work is asked to stop and no reply
  // reaches the platform any more.
  std::optional<std::string> run();

  static std::string app_origin();  // the origin the embedded client is served from
  // The origins whose documents may call native commands: the app's, and in development
  // builds the development server's.
  const std::vector<std::string>& trusted_origins() const { return trusted_origins_; }

 private:
  void stop_work();

  Context context_;
  CommandRegistry commands_;
  PluginRegistry plugins_;
  std::shared_ptr<ManagedState> state_;
  std::vector<std::string> trusted_origins_;
  WorkerPool pool_;
  Dispatcher dispatcher_;
  std::unique_ptr<WebViewHost> host_;
};

class Builder {
 public:
  Builder();

  // A second plugin of the same name is a programming error: the process stops.
  Builder& plugin(Plugin plugin);

  // Registering a second value of the same type is a programming error: the process stops.
  template <typename T>
  Builder& manage(std::shared_ptr<T> value) {
    if (!state_->manage(std::move(value))) {
      std::fprintf(stderr, "state for type '%s' is already being managed\n",
                   type_name<T>().c_str());
      std::abort();
    }
    return *this;
  }

  Builder& invoke_handler(CommandRegistry commands);

  // Builds the application; the host is the platform's web-view implementation.
  App build(Context context, std::unique_ptr<WebViewHost> host);

 private:
  CommandRegistry commands_;
  PluginRegistry plugins_;
  std::shared_ptr<ManagedState> state_;
};

}  // namespace quorvel::framework
