#include "platform/linux/gtk_host.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/webview_core.h"
#include "platform/linux/engine_settings.h"

namespace quorvel::platform::linux_gtk {
namespace {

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
  framework::SerialisedReply serialised;
};

gboolean deliver_reply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  if (pending->serialised.ok) {
    JSCValue* value = jsc_value_new_string(pending->js, pending->serialised.text.c_str());
    webkit_script_message_reply_return_value(pending->reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(pending->reply,
                                                     pending->serialised.text.c_str());
  }
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->js);
  delete pending;
  return G_SOURCE_REMOVE;
}

// A reply that is never posted (the application closed first) is left alone: its owner may
// be a worker, which must not touch WebKit.
class GtkPendingInvoke final : public framework::PendingInvoke {
 public:
  GtkPendingInvoke(WebKitScriptMessageReply* reply, JSCContext* js) : reply_(reply), js_(js) {}

  void post_reply(framework::SerialisedReply reply) override {
    // WebKit is touched only by the thread running its loop: from there the reply goes at
    // once, from elsewhere it waits for the loop. Not an invoke, which would run it on a
    // worker once the loop has ended and nobody owns the context.
    auto* pending = new PendingReply{reply_, js_, std::move(reply)};
    if (g_main_context_is_owner(g_main_context_default()))
      deliver_reply(pending);
    else
      g_idle_add_full(G_PRIORITY_DEFAULT, deliver_reply, pending, nullptr);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
};

void finish_scheme_request(WebKitURISchemeRequest* request, framework::SchemeResponse response) {
  using Outcome = framework::SchemeResponse::Outcome;
  if (response.outcome == Outcome::kNotFound) return finish_not_found(request);
  if (response.outcome == Outcome::kRefused)
    return finish_refused(request, response.refusal.c_str());
  finish_with(request, std::move(response.body), response.mime_type, response.headers);
}

class GtkBackend final : public framework::WebViewBackend {
 public:
  explicit GtkBackend(HostOptions options) : options_(std::move(options)) {
    if (!options_.open_externally) options_.open_externally = &open_with_desktop;
  }

  ~GtkBackend() override {
    if (web_context_ != nullptr) g_object_unref(web_context_);
  }

  std::optional<std::string> start() override {
    if (!gtk_init_check(nullptr, nullptr))
      return std::string("cannot open a display (is DISPLAY set? run it under Xvfb)");
    return std::nullopt;
  }

  std::optional<std::string> create_window(const framework::WindowConfig& config,
                                           const framework::WebViewSetup& setup,
                                           framework::WebViewCore& core) override {
    core_ = &core;
    config_ = config;
    WebKitWebsiteDataManager* data_manager =
        webkit_website_data_manager_new("base-data-directory", setup.data_dir.c_str(),
                                        "base-cache-directory", setup.cache_dir.c_str(), nullptr);
    web_context_ = make_engine_context(data_manager);
    g_object_unref(data_manager);

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
    webkit_web_context_register_uri_scheme(web_context_, kAppScheme, &GtkBackend::on_app_request,
                                           this, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
    if (setup.asset_protocol) {
      webkit_web_context_register_uri_scheme(web_context_, kAssetScheme,
                                             &GtkBackend::on_asset_request, this, nullptr);
      webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
    }
    if (options_.automation) {
      webkit_web_context_set_automation_allowed(web_context_, TRUE);
      g_signal_connect(web_context_, "automation-started",
                       G_CALLBACK(&GtkBackend::on_automation_started), this);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kInvokeHandler,
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::velvaneInvoke",
                     G_CALLBACK(&GtkBackend::on_invoke), this);
    content_ = content;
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
    g_signal_connect(web_view_, "close", G_CALLBACK(&GtkBackend::on_web_view_close), this);
    g_signal_connect(web_view_, "decide-policy", G_CALLBACK(&GtkBackend::on_decide_policy), this);
    g_signal_connect(web_view_, "load-changed", G_CALLBACK(&GtkBackend::on_load_changed), this);
    g_signal_connect(web_view_, "load-failed", G_CALLBACK(&GtkBackend::on_load_failed), this);

    window_ = make_window(config, setup.icon_svg);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    return std::nullopt;
  }

  std::string post_function() const override {
    const std::string handler = framework::Json(std::string(kInvokeHandler)).dump();
    return "(function (handler) { return function (message) { return "
           "handler.postMessage(message); }; })(window.webkit.messageHandlers[" +
           handler + "])";
  }

  void set_init_script(const std::string& script,
                       const std::vector<std::string>& origin_patterns) override {
    std::vector<const char*> allow;
    for (const auto& p : origin_patterns) allow.push_back(p.c_str());
    allow.push_back(nullptr);
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
    webkit_user_content_manager_remove_all_scripts(content_);
    webkit_user_content_manager_add_script(content_, user_script);
    webkit_user_script_unref(user_script);
  }

  void navigate(const std::string& url) override {
    webkit_web_view_load_uri(web_view_, url.c_str());
  }

  void run_loop() override {
    if (config_.visible) {
      gtk_widget_show_all(window_);
      if (config_.focus) gtk_window_present(GTK_WINDOW(window_));
      gtk_widget_grab_focus(GTK_WIDGET(web_view_));
    }
    gtk_main();
    g_object_unref(web_context_);
    web_context_ = nullptr;
  }

  void open_externally(const std::string& url) override { options_.open_externally(url); }

 private:
  static GtkWidget* make_window(const framework::WindowConfig& config,
                                const std::vector<std::uint8_t>& icon_svg) {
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
    if (!icon_svg.empty()) set_icon(w, icon_svg);
    return window;
  }

  static void set_icon(GtkWindow* window, const std::vector<std::uint8_t>& svg) {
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
    auto* self = static_cast<GtkBackend*>(data);
    finish_scheme_request(
        request, self->core_->serve_app_request(webkit_uri_scheme_request_get_uri(request),
                                                webkit_uri_scheme_request_get_path(request)));
  }

  static void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    finish_scheme_request(
        request, self->core_->serve_asset_request(webkit_uri_scheme_request_get_path(request)));
  }

  static gboolean on_invoke(WebKitUserContentManager*, JSCValue* message,
                            WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    if (!jsc_value_is_string(message)) {
      webkit_script_message_reply_return_error_message(reply, "invalid invoke message");
      return TRUE;
    }
    char* raw = jsc_value_to_string(message);
    std::string text(raw);
    g_free(raw);
    webkit_script_message_reply_ref(reply);
    auto* js = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    self->core_->on_invoke(text, std::make_shared<GtkPendingInvoke>(reply, js));
    return TRUE;
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    using framework::NavigationKind;
    std::string uri;
    NavigationKind kind = NavigationKind::kFrame;
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
      uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      kind = NavigationKind::kTopDocument;
    } else {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) kind = NavigationKind::kNewWindow;
    }
    if (self->core_->decide_navigation(kind, uri) == framework::NavigationVerdict::kAllow)
      webkit_policy_decision_use(decision);
    else
      webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
      self->core_->on_load_started();
    } else if (event == WEBKIT_LOAD_COMMITTED) {
      const char* uri = webkit_web_view_get_uri(view);
      self->core_->on_load_committed(uri != nullptr ? uri : "");
    }
  }

  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error,
                                 gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    self->core_->on_load_failed(event == WEBKIT_LOAD_COMMITTED);
    // A load the policy stopped is no failure to show.
    return g_error_matches(error, WEBKIT_POLICY_ERROR,
                           WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
           g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
  }

  static gboolean on_web_view_close(WebKitWebView*, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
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
    g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkBackend::on_create_web_view), data);
  }

  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    // The one window is the only browsing context a session can drive.
    return static_cast<GtkBackend*>(data)->web_view_;
  }

  HostOptions options_;
  framework::WebViewCore* core_ = nullptr;
  framework::WindowConfig config_;
  WebKitUserContentManager* content_ = nullptr;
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
  return framework::host_over(std::make_unique<GtkBackend>(std::move(options)));
}

}  // namespace quorvel::platform::linux_gtk
