#include "platform/linux/gtk_host.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/asset_protocol.h"
#include "framework/assets/asset_table.h"
#include "framework/assets/decompress.h"
#include "framework/assets/serve_asset.h"
#include "framework/paths.h"
#include "platform/linux/bridge_script.h"
#include "platform/linux/engine_settings.h"
#include "platform/linux/navigation_policy.h"

namespace quorvel::platform::linux_gtk {
namespace {

using framework::App;
using framework::CommandResult;
using framework::Json;

constexpr char kAppScheme[] = "velvane";
constexpr char kAssetScheme[] = "asset";
constexpr char kInvokeHandler[] = "velvaneInvoke";

void open_with_desktop(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::fprintf(stderr, "quorvel: cannot open %s: %s\n", url.c_str(), error->message);
    g_error_free(error);
  }
}

std::string random_key() {
  std::random_device rd;
  std::string key;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) key.push_back(kHex[rd() & 15]);
  return key;
}

GInputStream* stream_of(std::vector<std::uint8_t> body) {
  auto* owned = new std::vector<std::uint8_t>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  return stream;
}

void finish_not_found(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void finish_with(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body,
                 const std::string& mime,
                 const std::vector<std::pair<std::string, std::string>>& extra_headers) {
  const auto size = static_cast<gint64>(body.size());
  GInputStream* stream = stream_of(std::move(body));
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  for (const auto& [name, value] : extra_headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void finish_refused(WebKitURISchemeRequest* request, const char* why) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, why);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* js;  // the context the message arrived in; replies are built there
  CommandResult result;
};

gboolean deliver_reply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  if (pending->result.is_ok()) {
    // The reply travels as JSON text that the page parses (never evaluates), which also keeps
    // the order of object members as the command wrote them.
    const std::string text =
        pending->result.value().dump(-1, ' ', false, Json::error_handler_t::replace);
    JSCValue* value = jsc_value_new_string(pending->js, text.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(pending->reply,
                                                     pending->result.error_message().c_str());
  }
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->js);
  delete pending;
  return G_SOURCE_REMOVE;
}

class GtkHost final : public framework::WebViewHost {
 public:
  explicit GtkHost(HostOptions options) : options_(std::move(options)) {
    if (!options_.open_externally) options_.open_externally = &open_with_desktop;
  }

  std::optional<std::string> run(App& app) override {
    if (!gtk_init_check(nullptr, nullptr))
      return std::string("cannot open a display (is DISPLAY set? run it under Xvfb)");
    app_ = &app;
    const auto& context = app.context();
    const framework::WindowConfig* config = context.window("main");
    if (config == nullptr) return std::string("the configuration has no window \"main\"");

    const auto data_dir = framework::app_local_data_dir(context.identifier);
    const auto cache_dir = framework::app_cache_dir(context.identifier);
    asset_scope_ = framework::make_asset_scope(context.asset_protocol_scope, cache_dir, data_dir);

    WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
        "base-data-directory", (data_dir / "webview").c_str(), "base-cache-directory",
        (cache_dir / "webview").c_str(), nullptr);
    web_context_ = make_engine_context(data_manager);
    g_object_unref(data_manager);

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
    webkit_web_context_register_uri_scheme(web_context_, kAppScheme, &GtkHost::on_app_request, this,
                                           nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
    if (context.asset_protocol_enabled) {
      webkit_web_context_register_uri_scheme(web_context_, kAssetScheme, &GtkHost::on_asset_request,
                                             this, nullptr);
      webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
    }
    if (options_.automation) {
      webkit_web_context_set_automation_allowed(web_context_, TRUE);
      g_signal_connect(web_context_, "automation-started",
                       G_CALLBACK(&GtkHost::on_automation_started), this);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kInvokeHandler,
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::velvaneInvoke",
                     G_CALLBACK(&GtkHost::on_invoke), this);
    content_ = content;
    window_label_ = config->label;
    install_bridge_script();
    web_view_ = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager", content,
        "is-controlled-by-automation", options_.automation ? TRUE : FALSE, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(web_view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // A document restored from the cache would keep the key of an earlier load.
    webkit_settings_set_enable_page_cache(settings, FALSE);
    apply_engine_settings(settings);
    g_signal_connect(web_view_, "close", G_CALLBACK(&GtkHost::on_web_view_close), this);
    g_signal_connect(web_view_, "decide-policy", G_CALLBACK(&GtkHost::on_decide_policy), this);
    g_signal_connect(web_view_, "load-changed", G_CALLBACK(&GtkHost::on_load_changed), this);
    g_signal_connect(web_view_, "load-failed", G_CALLBACK(&GtkHost::on_load_failed), this);

    window_ = create_window(*config);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    webkit_web_view_load_uri(web_view_, start_uri(context, *config).c_str());
    if (config->visible) {
      gtk_widget_show_all(window_);
      if (config->focus) gtk_window_present(GTK_WINDOW(window_));
      gtk_widget_grab_focus(GTK_WIDGET(web_view_));
    }
    gtk_main();
    g_object_unref(web_context_);
    return std::nullopt;
  }

 private:
  static std::string start_uri(const framework::Context& context,
                               const framework::WindowConfig& config) {
    if (context.use_dev_url && !context.dev_url.empty()) return context.dev_url;
    // "index.html" is served for the root path; loading the root keeps the client's
    // router on "/" rather than on "/index.html".
    std::string path = config.url == "index.html" ? "" : config.url;
    return App::app_origin() + "/" + path;
  }

  GtkWidget* create_window(const framework::WindowConfig& config) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* w = GTK_WINDOW(window);
    gtk_window_set_title(w, config.title.c_str());
    gtk_window_set_default_size(w, static_cast<int>(config.width), static_cast<int>(config.height));
    if (config.min_width > 0 || config.min_height > 0) {
      GdkGeometry hints{};
      hints.min_width = static_cast<int>(config.min_width);
      hints.min_height = static_cast<int>(config.min_height);
      gtk_window_set_geometry_hints(w, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_position(w, config.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_decorated(w, config.decorations);
    gtk_window_set_resizable(w, config.resizable);
    gtk_window_set_deletable(w, config.closable);
    gtk_window_set_keep_above(w, config.always_on_top);
    gtk_window_set_keep_below(w, config.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(w, config.skip_taskbar);
    gtk_window_set_accept_focus(w, TRUE);
    gtk_window_set_focus_on_map(w, config.focus);
    if (config.maximized) gtk_window_maximize(w);
    if (config.fullscreen) gtk_window_fullscreen(w);
    // A system backdrop material and window transparency do not exist here: the window
    // paints opaque and the page keeps its own backgrounds.
    set_icon(w);
    return window;
  }

  void set_icon(GtkWindow* window) {
    const auto* entry = app_->context().assets->find("/logo.svg");
    if (entry == nullptr) return;
    const auto svg = framework::decompress_asset(*entry);
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    gdk_pixbuf_loader_set_size(loader, 256, 256);
    if (gdk_pixbuf_loader_write(loader, svg.data(), svg.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
      if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader))
        gtk_window_set_icon(window, pixbuf);
    } else {
      gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
  }

  static void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    const auto& context = self->app_->context();
    if (origin_of(webkit_uri_scheme_request_get_uri(request)) != App::app_origin()) {
      finish_not_found(request);
      return;
    }
    auto served =
        framework::serve_asset(*context.assets, webkit_uri_scheme_request_get_path(request),
                               context.content_security_policy);
    if (served.status != 200) {
      finish_not_found(request);
      return;
    }
    std::vector<std::pair<std::string, std::string>> headers;
    if (served.content_security_policy)
      headers.emplace_back("Content-Security-Policy", *served.content_security_policy);
    finish_with(request, std::move(served.body), served.mime_type, headers);
  }

  static void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    // Only while the window shows the app's own document (which frame asks is not known).
    const auto& trusted = self->app_->trusted_origins();
    if (self->load_pending_ ||
        std::find(trusted.begin(), trusted.end(), self->document_origin_) == trusted.end())
      return finish_refused(request, "assets are served to the app only");
    auto answer = framework::answer_asset_request(webkit_uri_scheme_request_get_path(request),
                                                  self->asset_scope_);
    if (!answer.served) return finish_refused(request, answer.refusal.c_str());
    finish_with(request, std::move(answer.body), answer.mime_type, answer.headers);
  }

  static gboolean on_invoke(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    if (!jsc_value_is_string(message)) {
      webkit_script_message_reply_return_error_message(reply, "invalid invoke message");
      return TRUE;
    }
    char* raw = jsc_value_to_string(message);
    std::string text(raw);
    g_free(raw);

    // A document being replaced, or one that is not the app's, reaches nothing.
    if (self->load_pending_) {
      webkit_script_message_reply_return_error_message(reply, "invoke refused: a page is loading");
      return TRUE;
    }
    framework::InvokeRequest request;
    if (auto refused = framework::read_invoke_message(text, self->document_key_, request)) {
      webkit_script_message_reply_return_error_message(reply, refused->c_str());
      return TRUE;
    }
    request.window_label = "main";
    request.origin = self->document_origin_;

    webkit_script_message_reply_ref(reply);
    auto* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    self->app_->dispatcher().dispatch(std::move(request), [reply, js](CommandResult result) {
      // WebKit is touched only by the thread running its loop: from there the reply goes at
      // once, from elsewhere it waits for the loop. Not an invoke, which would run it on a
      // worker once the loop has ended and nobody owns the context.
      auto* pending = new PendingReply{reply, js, std::move(result)};
      if (g_main_context_is_owner(g_main_context_default()))
        deliver_reply(pending);
      else
        g_idle_add_full(G_PRIORITY_DEFAULT, deliver_reply, pending, nullptr);
    });
    return TRUE;
  }

  // The bridge script, with a fresh key, for the app's documents only; the page's own
  // origin is checked again for every call.
  void install_bridge_script() {
    script_key_ = random_key();
    const std::string script = bridge_script(kInvokeHandler, script_key_, window_label_);
    std::vector<std::string> patterns;
    for (const auto& origin : app_->trusted_origins()) {
      // Allow-list patterns name a host without its port.
      std::string pattern = origin;
      if (auto colon = pattern.find(':', pattern.find("://") + 3); colon != std::string::npos)
        pattern.erase(colon);
      patterns.push_back(pattern + "/*");
    }
    std::vector<const char*> allow;
    for (const auto& p : patterns) allow.push_back(p.c_str());
    allow.push_back(nullptr);
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
    webkit_user_content_manager_remove_all_scripts(content_);
    webkit_user_content_manager_add_script(content_, user_script);
    webkit_user_script_unref(user_script);
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    const auto& trusted = self->app_->trusted_origins();
    std::string uri;
    NavigationVerdict verdict = NavigationVerdict::kAllow;
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      verdict = top_document_verdict(uri, trusted);
    } else {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      verdict = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                    ? new_window_verdict(uri)
                    : navigation_verdict(uri, trusted);
    }
    if (verdict == NavigationVerdict::kAllow) {
      webkit_policy_decision_use(decision);
      return TRUE;
    }
    if (verdict == NavigationVerdict::kOpenExternally) self->options_.open_externally(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // Each load gets a new key; the document being replaced is refused until the new one
  // is committed, and only then is its origin known.
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
      self->load_pending_ = true;
      self->install_bridge_script();
    } else if (event == WEBKIT_LOAD_COMMITTED) {
      self->load_pending_ = false;
      self->document_key_ = self->script_key_;
      const char* uri = webkit_web_view_get_uri(view);
      self->document_origin_ = origin_of(uri != nullptr ? uri : "");
    }
  }

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error,
                                 gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    // Nothing was committed: the earlier document stays, with its key.
    if (event != WEBKIT_LOAD_COMMITTED) self->load_pending_ = false;
    // A load the policy stopped is no failure to show.
    return g_error_matches(error, WEBKIT_POLICY_ERROR,
                           WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
  }

  static gboolean on_web_view_close(WebKitWebView*, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    if (self->window_ != nullptr) gtk_widget_destroy(self->window_);
    return TRUE;
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "Quorvel");
    webkit_application_info_set_version(info, 0, 1, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkHost::on_create_web_view), data);
  }

  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    // The one window is the only browsing context a session can drive.
    return static_cast<GtkHost*>(data)->web_view_;
  }

  HostOptions options_;
  std::string window_label_;
  WebKitUserContentManager* content_ = nullptr;
  std::string script_key_;       // in the script the next document receives
  std::string document_key_;     // of the committed document
  std::string document_origin_;  // of the committed document
  bool load_pending_ = false;
  App* app_ = nullptr;
  framework::AssetScope asset_scope_;
  WebKitWebContext* web_context_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  GtkWidget* window_ = nullptr;
};

}  // namespace

bool launched_by_webdriver(int argc, char** argv) {
  const char* inspector = std::getenv("WEBKIT_INSPECTOR_SERVER");
  if (inspector == nullptr || *inspector == '\0') return false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) return true;
  return false;
}

std::unique_ptr<framework::WebViewHost> make_gtk_host(HostOptions options) {
  return std::make_unique<GtkHost>(options);
}

}  // namespace quorvel::platform::linux_gtk
