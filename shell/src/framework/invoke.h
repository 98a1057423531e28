#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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

// Limits on a page's message, checked before it is parsed.
inline constexpr std::size_t kMaxInvokeMessageBytes = 32 * 1024 * 1024;
inline constexpr std::size_t kMaxInvokeNesting =
    64;  // of arrays and objects, the message's own included

// Reads the page's message text ({"cmd": "...", "args": {...}, "key": "..."}) into `out`.
// Returns the refusal for the page instead: a message too large or nested too deeply (found
// before parsing), a malformed one, or one whose key is not `key` (found before the
// arguments are taken).
std::optional<std::string> read_invoke_message(std::string_view text, std::string_view key,
                                               InvokeRequest& out);

std::string unknown_command_error(std::string_view command);

// Checks a call against the capabilities and hands it to its command. `reply` is called
// exactly once: on the calling thread for synchronous commands and refusals, on a worker
// thread for asynchronous ones (the platform carries it back to its event loop).
class Dispatcher {
 public:
  Dispatcher(const Context& context, const CommandRegistry& commands, const PluginRegistry& plugins,
             ManagedState& state, WorkerPool& pool, std::vector<std::string> trusted_origins);

  void dispatch(InvokeRequest request, std::function<void(CommandResult)> reply) const;

  // Called once the event loop has ended: later calls are refused, and replies of work
  // still in flight are dropped instead of reaching the platform. Waits for a reply being
  // handed over at that moment.
  void close();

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

  // Shared with every reply handed out, which may outlive the dispatcher.
  struct Gate {
    std::mutex mutex;
    bool open = true;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

}  // namespace quorvel::framework
