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

}  // namespace

bool parse_invoke_message(const std::string& text, InvokeRequest& out, std::string& error) {
  Json message = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded() || !message.is_object()) {
    error = "invalid invoke message: not a JSON object";
    return false;
  }
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) {
    error = "invalid invoke message: missing command name";
    return false;
  }
  out.command = cmd->get<std::string>();
  auto args = message.find("args");
  if (args == message.end() || args->is_null()) {
    out.args = Json::object();
  } else if (args->is_object()) {
    out.args = *args;
  } else {
    error = "invalid invoke message: arguments must be an object";
    return false;
  }
  return true;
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

void Dispatcher::dispatch(InvokeRequest request, std::function<void(CommandResult)> reply) const {
  if (auto refused = refusal(request)) {
    reply(CommandResult::error(*refused));
    return;
  }
  const Command* command = lookup(request);
  if (command->deferred) {
    try {
      command->deferred(request.args, {context_, state_, request.window_label}, reply);
    } catch (const std::exception& e) {
      reply(CommandResult::error(e.what()));
    }
    return;
  }
  if (command->run_on == RunOn::kCallerThread) {
    reply(run_guarded(*command, request.args, {context_, state_, request.window_label}));
    return;
  }
  pool_.post([this, command, request = std::move(request), reply = std::move(reply)] {
    reply(run_guarded(*command, request.args, {context_, state_, request.window_label}));
  });
}

}  // namespace quorvel::framework
