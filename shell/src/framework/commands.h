#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "framework/managed_state.h"
#include "framework/result.h"

namespace quorvel::framework {

struct Context;

// What a command handler may see of its caller and of the application.
struct InvokeContext {
  const Context& context;
  ManagedState& state;
  std::string window_label;
  std::stop_token stop = {};  // set when the application is closing: give up, nobody waits
};

enum class RunOn { kCallerThread, kWorkerPool };

using Reply = std::function<void(CommandResult)>;

struct Command {
  RunOn run_on = RunOn::kCallerThread;
  std::function<CommandResult(const Json& args, const InvokeContext&)> handler;
  // Instead of `handler`: starts the work on the calling thread without blocking and calls
  // `reply` exactly once, from any thread, when the answer is ready (for operations that wait
  // on the network without holding a worker).
  std::function<void(const Json& args, const InvokeContext&, Reply reply)> deferred;

  using Handler = std::function<CommandResult(const Json& args, const InvokeContext&)>;
  using DeferredHandler = std::function<void(const Json& args, const InvokeContext&, Reply)>;
  static Command on_caller_thread(Handler h) {
    return Command{RunOn::kCallerThread, std::move(h), {}};
  }
  static Command on_worker_pool(Handler h) { return Command{RunOn::kWorkerPool, std::move(h), {}}; }
  static Command replying_later(DeferredHandler h) {
    return Command{RunOn::kCallerThread, {}, std::move(h)};
  }
};

// The application's own commands, looked up by exact, case-sensitive name.
class CommandRegistry {
 public:
  void add(std::string name, Command command);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

// A plugin: named operations ("plugin:<name>|<operation>") and the permission sets that
// grant them ("<name>:<set>").
struct Plugin {
  std::string name;
  std::map<std::string, Command, std::less<>> operations;
  std::map<std::string, std::vector<std::string>, std::less<>> permission_sets;
  // Runs once the context exists (for example to read the capability's URL scope).
  std::function<void(const Context&, ManagedState&)> setup;
};

class PluginRegistry {
 public:
  // Returns false when a plugin of that name is already registered.
  bool add(Plugin plugin);
  const Plugin* find(std::string_view name) const;
  const std::map<std::string, Plugin, std::less<>>& all() const { return plugins_; }

 private:
  std::map<std::string, Plugin, std::less<>> plugins_;
};

}  // namespace quorvel::framework
