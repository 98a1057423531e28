#include "http_bridge/http_plugin.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "framework/context.h"
#include "http_bridge/http_bridge.h"
#include "http_bridge/url_scope.h"
#include "platform/folders.h"

namespace quorvel::http_bridge {
namespace {

using framework::Command;
using framework::CommandResult;
using framework::InvokeContext;
using framework::Json;
using framework::Reply;

struct HttpBridgeState {
  explicit HttpBridgeState(BridgeOptions options) : bridge(std::move(options)) {}

  // The URLs a window may reach: the scopes of the capabilities granted to it.
  UrlScope scope_for(const std::string& window_label) const {
    UrlScope scope;
    for (const auto& [capability, allowed] : scopes)
      if (capability.applies_to(window_label)) scope.add(allowed);
    return scope;
  }

  HttpBridge bridge;
  std::vector<std::pair<framework::Capability, UrlScope>> scopes;
};

void setup(const framework::Context& context, framework::ManagedState& state) {
  auto bridge = std::make_shared<HttpBridgeState>(
      BridgeOptions{platform::app_local_data_dir(context.identifier) / ".cookies"});
  for (const auto& capability : context.capabilities) {
    std::vector<std::string> rejected;
    UrlScope scope(capability.http_allow, &rejected);
    for (const auto& pattern : rejected)
      std::fprintf(stderr, "quorvel: HTTP bridge pattern \"%s\" of capability %s is invalid\n",
                   pattern.c_str(), capability.identifier.c_str());
    bridge->scopes.emplace_back(capability, std::move(scope));
  }
  state.manage(std::move(bridge));
}

using Operation = void (HttpBridge::*)(const Json&, Reply);

Command operation(Operation method) {
  return Command::replying_later([method](const Json& args, const InvokeContext& ctx, Reply reply) {
    auto state = ctx.state.get<HttpBridgeState>();
    if (!state) return reply(CommandResult::error("the HTTP bridge is not running"));
    (state->bridge.*method)(args, std::move(reply));
  });
}

}  // namespace

framework::Plugin make_http_plugin() {
  framework::Plugin plugin;
  plugin.name = "http";
  plugin.permission_sets["default"] = {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel",
                                       "fetch_cancel_body"};
  plugin.operations["fetch"] =
      Command::replying_later([](const Json& args, const InvokeContext& ctx, Reply reply) {
        auto state = ctx.state.get<HttpBridgeState>();
        if (!state) return reply(CommandResult::error("the HTTP bridge is not running"));
        state->bridge.fetch(args, state->scope_for(ctx.window_label), std::move(reply));
      });
  plugin.operations["fetch_send"] = operation(&HttpBridge::fetch_send);
  plugin.operations["fetch_read_body"] = operation(&HttpBridge::fetch_read_body);
  plugin.operations["fetch_cancel"] = operation(&HttpBridge::fetch_cancel);
  plugin.operations["fetch_cancel_body"] = operation(&HttpBridge::fetch_cancel_body);
  plugin.setup = &setup;
  return plugin;
}

}  // namespace quorvel::http_bridge
