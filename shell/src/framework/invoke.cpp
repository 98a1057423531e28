#include "framework/invoke.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace quorvel::framework {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

struct PluginCall {
  std::string_view plugin;
  std::string_view operation;
};

std::optional<PluginCall> split_plugin_command(std::string_view command) {
  if (command.substr(0, kPluginPrefix.size()) != kPluginPrefix) return std::nullopt;
  auto rest = command.substr(kPluginPrefix.size());
  auto bar = rest.find('|');
  if (bar == std::string_view::npos) return PluginCall{rest, {}};
  return PluginCall{rest.substr(0, bar), rest.substr(bar + 1)};
}

CommandResult run_guarded(const Command& command, const Json& args, const InvokeContext& ctx) {
  try {
    return command.handler(args, ctx);
  } catch (const std::exception& e) {
    return CommandResult::error(e.what());
  } catch (...) {
    return CommandResult::error("command failed");
  }
}

// True when arrays and objects nest deeper than `limit`; brackets inside texts do not count.
// A flat scan, so that nothing recurses per level of a hostile message.
bool nesting_exceeds(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_text = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_text) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_text = false;
    } else if (c == '"') {
      in_text = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> read_invoke_message(std::string_view text, std::string_view key,
                                               InvokeRequest& out) {
  if (text.size() > kMaxInvokeMessageBytes) return "invalid invoke message: too large";
  if (nesting_exceeds(text, kMaxInvokeNesting)) return "invalid invoke message: nested too deeply";
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object())
    return "invalid invoke message: not a JSON object";
  auto sender = message.find("key");
  if (sender == message.end() || !sender->is_string() ||
      sender->get_ref<const std::string&>() != key)
    return "invoke refused: unknown sender";
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    return "invalid invoke message: missing command name";
  auto args = message.find("args");
  if (args != message.end() && !args->is_null() && !args->is_object())
    return "invalid invoke message: arguments must be an object";
  out.command = std::move(cmd->get_ref<std::string&>());
  if (args == message.end() || args->is_null())
    out.args = Json::object();
  else
    out.args = std::move(*args);
  return std::nullopt;
}

std::string unknown_command_error(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

Dispatcher::Dispatcher(const Context& context, const CommandRegistry& commands,
                       const PluginRegistry& plugins, ManagedState& state, WorkerPool& pool,
                       std::vector<std::string> trusted_origins)
    : context_(context),
      commands_(commands),
      plugins_(plugins),
      state_(state),
      pool_(pool),
      trusted_origins_(std::move(trusted_origins)) {}

const Command* Dispatcher::lookup(const InvokeRequest& request) const {
  if (auto call = split_plugin_command(request.command)) {
    const Plugin* plugin = plugins_.find(call->plugin);
    if (plugin == nullptr) return nullptr;
    auto it = plugin->operations.find(call->operation);
    return it == plugin->operations.end() ? nullptr : &it->second;
  }
  return commands_.find(request.command);
}

std::optional<std::string> Dispatcher::refusal(const InvokeRequest& request) const {
  if (std::find(trusted_origins_.begin(), trusted_origins_.end(), request.origin) ==
      trusted_origins_.end())
    return "invoke refused: origin " + request.origin + " may not call native commands";

  std::vector<const Capability*> granted;
  for (const auto& cap : context_.capabilities)
    if (cap.applies_to(request.window_label)) granted.push_back(&cap);
  if (granted.empty())
    return "invoke refused: window " + request.window_label + " has no capability";

  if (lookup(request) == nullptr) return unknown_command_error(request.command);

  // The application's own commands need no entry; plugin operations need a permission
  // set of their plugin that lists them.
  auto call = split_plugin_command(request.command);
  if (!call) return std::nullopt;
  const Plugin* plugin = plugins_.find(call->plugin);
  for (const auto& [set_name, operations] : plugin->permission_sets) {
    if (std::find(operations.begin(), operations.end(), call->operation) == operations.end())
      continue;
    std::string permission = std::string(call->plugin) + ":" + set_name;
    for (const Capability* cap : granted)
      if (cap->grants(permission)) return std::nullopt;
  }
  return std::string(call->plugin) + "." + std::string(call->operation) +
         " not allowed by the window's capabilities";
}

void Dispatcher::close() {
  std::lock_guard lock(gate_->mutex);
  gate_->open = false;
}

void Dispatcher::dispatch(InvokeRequest request, std::function<void(CommandResult)> reply) const {
  // Every answer passes the gate, from whichever thread it comes.
  reply = [gate = gate_, reply = std::move(reply)](CommandResult result) {
    std::lock_guard lock(gate->mutex);
    if (gate->open) reply(std::move(result));
  };
  {
    std::lock_guard lock(gate_->mutex);
    if (!gate_->open) return;  // the loop has ended: nobody is there to answer
  }
  if (auto refused = refusal(request)) {
    reply(CommandResult::error(*refused));
    return;
  }
  const Command* command = lookup(request);
  InvokeContext ctx{context_, state_, request.window_label, pool_.stop_token()};
  if (command->deferred) {
    try {
      command->deferred(request.args, ctx, reply);
    } catch (const std::exception& e) {
      reply(CommandResult::error(e.what()));
    }
    return;
  }
  if (command->run_on == RunOn::kCallerThread) {
    reply(run_guarded(*command, request.args, ctx));
    return;
  }
  pool_.post([this, command, request = std::move(request), reply = std::move(reply)] {
    reply(run_guarded(*command, request.args,
                      {context_, state_, request.window_label, pool_.stop_token()}));
  });
}

}  // namespace quorvel::framework
