#pragma once

#include <functional>
#include <string>

#include "framework/commands.h"
#include "framework/context.h"
#include "framework/worker_pool.h"

namespace quorvel::framework {

// One call from a page: a command name, its JSON argument object, and where it came from.
struct InvokeRequest {
  std::string command;
  Json args = Json::object();
  std::string window_label;
  std::string origin;  // scheme://host[:port] of the calling page
};

// Parses the page's message text ({"cmd": "...", "args": {...}}); a malformed message
// yields a request whose command is empty and whose args carry the reason.
bool parse_invoke_message(const std::string& text, InvokeRequest& out, std::string& error);

std::string unknown_command_error(std::string_view command);

// Checks a call against the capabilities and hands it to its command. `reply` is called
// exactly once: on the calling thread for synchronous commands and refusals, on a worker
// thread for asynchronous ones (the platform carries it back to its event loop).
class Dispatcher {
 public:
  Dispatcher(const Context& context, const CommandRegistry& commands, const PluginRegistry& plugins,
             ManagedState& state, WorkerPool& pool, std::vector<std::string> trusted_origins);

  void dispatch(InvokeRequest request, std::function<void(CommandResult)> reply) const;

  // Exposed for tests: the refusal, if any, before a command runs.
  std::optional<std::string> refusal(const InvokeRequest& request) const;

 private:
  const Command* lookup(const InvokeRequest& request) const;

  const Context& context_;
  const CommandRegistry& commands_;
  const PluginRegistry& plugins_;
  ManagedState& state_;
  WorkerPool& pool_;
  std::vector<std::string> trusted_origins_;
};

}  // namespace quorvel::framework
