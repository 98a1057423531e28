#include "framework/app.h"

#include <thread>
#include <utility>

#include "platform/app_origin.h"

namespace quorvel::framework {
namespace {

std::size_t worker_count() {
  unsigned n = std::thread::hardware_concurrency();
  return n < 2 ? 2 : n;
}

std::vector<std::string> origins_allowed_to_invoke(const Context& context) {
  std::vector<std::string> origins{App::app_origin()};
  if (context.use_dev_url && !context.dev_url.empty()) {
    std::string dev = context.dev_url;
    while (!dev.empty() && dev.back() == '/') dev.pop_back();
    origins.push_back(dev);
  }
  return origins;
}

}  // namespace

std::string App::app_origin() { return platform::app_origin(); }

App::App(Context context, CommandRegistry commands, PluginRegistry plugins,
         std::shared_ptr<ManagedState> state, std::unique_ptr<WebViewHost> host)
    : context_(std::move(context)),
      commands_(std::move(commands)),
      plugins_(std::move(plugins)),
      state_(std::move(state)),
      trusted_origins_(origins_allowed_to_invoke(context_)),
      pool_(worker_count()),
      dispatcher_(context_, commands_, plugins_, *state_, pool_, trusted_origins_),
      host_(std::move(host)) {
  for (const auto& [_, plugin] : plugins_.all())
    if (plugin.setup) plugin.setup(context_, *state_);
}

App::~App() { stop_work(); }

std::optional<std::string> App::run() {
  if (!host_) return std::string("no web-view host");
  auto outcome = host_->run(*this);
  stop_work();
  return outcome;
}

void App::stop_work() {
  dispatcher_.close();
  pool_.shutdown();
}

Builder::Builder() : state_(std::make_shared<ManagedState>()) {}

Builder& Builder::plugin(Plugin plugin) {
  std::string name = plugin.name;
  if (!plugins_.add(std::move(plugin))) {
    std::fprintf(stderr, "plugin '%s' is already registered\n", name.c_str());
    std::abort();
  }
  return *this;
}

Builder& Builder::invoke_handler(CommandRegistry commands) {
  commands_ = std::move(commands);
  return *this;
}

App Builder::build(Context context, std::unique_ptr<WebViewHost> host) {
  return App(std::move(context), std::move(commands_), std::move(plugins_), std::move(state_),
             std::move(host));
}

}  // namespace quorvel::framework
