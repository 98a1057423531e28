#include "framework/webview_core.h"

#include <utility>

#include "framework/assets/decompress.h"
#include "framework/assets/serve_asset.h"
#include "framework/bridge_script.h"
#include "framework/origin.h"
#include "platform/folders.h"

namespace quorvel::framework {
namespace {

// The one window the application opens.
constexpr char kMainWindow[] = "main";

class BackendHost final : public WebViewHost {
 public:
  explicit BackendHost(std::unique_ptr<WebViewBackend> backend) : backend_(std::move(backend)) {}

  std::optional<std::string> run(App& app) override {
    WebViewCore core(app, *backend_);
    return core.run();
  }

 private:
  std::unique_ptr<WebViewBackend> backend_;
};

}  // namespace

WebViewCore::WebViewCore(App& app, WebViewBackend& backend)
    : app_(app), backend_(backend), session_(kMainWindow, app.trusted_origins()) {}

std::optional<std::string> WebViewCore::run() {
  if (auto error = backend_.start()) return error;
  const auto& context = app_.context();
  const WindowConfig* config = context.window(kMainWindow);
  if (config == nullptr) return std::string("the configuration has no window \"main\"");

  const auto data_dir = platform::app_local_data_dir(context.identifier);
  const auto cache_dir = platform::app_cache_dir(context.identifier);
  asset_scope_ = make_asset_scope(context.asset_protocol_scope, cache_dir, data_dir);

  WebViewSetup setup;
  setup.data_dir = data_dir / "webview";
  setup.cache_dir = cache_dir / "webview";
  setup.app_origin = App::app_origin();
  setup.asset_protocol = context.asset_protocol_enabled;
  if (const auto* icon = context.assets->find("/logo.svg"))
    setup.icon_svg = decompress_asset(*icon);

  if (auto error = backend_.create_window(*config, setup, *this)) return error;
  install_bridge_script();
  backend_.navigate(start_uri(*config));
  backend_.run_loop();
  return std::nullopt;
}

std::string WebViewCore::start_uri(const WindowConfig& config) const {
  const auto& context = app_.context();
  if (context.use_dev_url && !context.dev_url.empty()) return context.dev_url;
  // "index.html" is served for the root path; loading the root keeps the client's router on
  // "/" rather than on "/index.html".
  std::string path = config.url == "index.html" ? "" : config.url;
  return App::app_origin() + "/" + path;
}

// The bridge script, with the key of the next load, for the app's documents only; the
// page's own origin is checked again for every call.
void WebViewCore::install_bridge_script() {
  backend_.set_init_script(
      bridge_script(backend_.post_function(), session_.script_key(), kMainWindow),
      bridge_script_patterns(app_.trusted_origins()));
}

void WebViewCore::on_load_started() {
  session_.begin_load();
  install_bridge_script();
}

void WebViewCore::on_load_committed(std::string_view uri) { session_.commit(uri); }

void WebViewCore::on_load_failed(bool committed) { session_.load_failed(committed); }

void WebViewCore::on_invoke(std::string_view message, std::shared_ptr<PendingInvoke> pending) {
  InvokeRequest request;
  if (auto refused = session_.accept(message, request)) {
    pending->post_reply({false, *refused});
    return;
  }
  app_.dispatcher().dispatch(std::move(request), [pending](CommandResult result) {
    pending->post_reply(serialise_reply(result));
  });
}

NavigationVerdict WebViewCore::decide_navigation(NavigationKind kind, std::string_view uri) {
  const auto& trusted = app_.trusted_origins();
  NavigationVerdict verdict =
      kind == NavigationKind::kTopDocument ? top_document_verdict(uri, trusted)
      : kind == NavigationKind::kNewWindow ? new_window_verdict(uri)
                                           : navigation_verdict(uri, trusted);
  if (verdict == NavigationVerdict::kOpenExternally) backend_.open_externally(std::string(uri));
  return verdict;
}

SchemeResponse WebViewCore::serve_app_request(std::string_view uri, std::string_view path) const {
  SchemeResponse response;
  if (origin_of(uri) != App::app_origin()) return response;
  const auto& context = app_.context();
  auto served = serve_asset(*context.assets, path, context.content_security_policy);
  if (served.status != 200) return response;
  response.outcome = SchemeResponse::Outcome::kServed;
  response.mime_type = std::move(served.mime_type);
  response.body = std::move(served.body);
  if (served.content_security_policy)
    response.headers.emplace_back("Content-Security-Policy", *served.content_security_policy);
  return response;
}

SchemeResponse WebViewCore::serve_asset_request(std::string_view path) const {
  SchemeResponse response;
  response.outcome = SchemeResponse::Outcome::kRefused;
  if (!session_.may_serve_assets()) {
    response.refusal = "assets are served to the app only";
    return response;
  }
  auto answer = answer_asset_request(path, asset_scope_);
  if (!answer.served) {
    response.refusal = std::move(answer.refusal);
    return response;
  }
  response.outcome = SchemeResponse::Outcome::kServed;
  response.mime_type = std::move(answer.mime_type);
  response.body = std::move(answer.body);
  response.headers = std::move(answer.headers);
  return response;
}

std::unique_ptr<WebViewHost> host_over(std::unique_ptr<WebViewBackend> backend) {
  return std::make_unique<BackendHost>(std::move(backend));
}

}  // namespace quorvel::framework
