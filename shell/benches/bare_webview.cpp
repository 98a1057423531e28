// The engine's floor for the start-up benchmark: a bare WebKitGTK window of the same size, with
// the engine's default settings, that shows the same client build read straight from its folder,
// with no compression, asset table, policy or bridge. With --url it shows a page of the service
// instead (the web build), signed in when --cookie gives a session; --ready-when prints "ready"
// once a script expression holds in the page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::filesystem::path g_root;

const char* mime_for(const std::filesystem::path& p) {
  const auto ext = p.extension().string();
  if (ext == ".html") return "text/html";
  if (ext == ".js") return "text/javascript";
  if (ext == ".css") return "text/css";
  if (ext == ".json") return "application/json";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".woff2") return "font/woff2";
  return "application/octet-stream";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  std::filesystem::path file = g_root / path.substr(1);
  if (!std::filesystem::is_regular_file(file)) file = g_root / "index.html";
  std::ifstream in(file, std::ios::binary);
  auto* body =
      new std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   mime_for(file));
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::string g_ready_when;

gboolean poll_ready(gpointer view) {
  const std::string script = "return Boolean(" + g_ready_when + ");";
  webkit_web_view_call_async_javascript_function(
      WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value != nullptr && jsc_value_to_boolean(value)) {
          std::printf("ready\n");
          std::fflush(stdout);
          g_ready_when.clear();
        }
        if (value != nullptr) g_object_unref(value);
      },
      nullptr);
  return g_ready_when.empty() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

int usage() {
  std::fprintf(stderr,
               "usage: bare_webview <client build folder>\n"
               "       bare_webview --url <url> [--cookie <name=value>] [--ready-when <expr>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  std::string url = "bare://localhost/";
  std::string cookie;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--url" && has_value) {
      url = argv[++i];
    } else if (arg == "--cookie" && has_value) {
      cookie = argv[++i];
    } else if (arg == "--ready-when" && has_value) {
      g_ready_when = argv[++i];
    } else if (arg.substr(0, 2) != "--" && g_root.empty()) {
      g_root = argv[i];
    } else {
      return usage();
    }
  }
  if (g_root.empty() && url.rfind("bare:", 0) == 0) return usage();
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  if (!cookie.empty()) {
    const auto eq = cookie.find('=');
    if (eq == std::string::npos) return usage();
    GUri* parsed = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (parsed == nullptr) return usage();
    SoupCookie* jar_cookie =
        soup_cookie_new(cookie.substr(0, eq).c_str(), cookie.substr(eq + 1).c_str(),
                        g_uri_get_host(parsed), "/", -1);
    g_uri_unref(parsed);
    webkit_cookie_manager_add_cookie(webkit_website_data_manager_get_cookie_manager(
                                         webkit_web_context_get_website_data_manager(context)),
                                     jar_cookie, nullptr, nullptr, nullptr);
    soup_cookie_free(jar_cookie);
  }
  webkit_web_context_register_uri_scheme(context, "bare", serve, nullptr, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "bare");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(
      webkit_web_context_get_security_manager(context), "bare");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1180, 820);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
  gtk_widget_show_all(window);
  if (!g_ready_when.empty()) g_timeout_add(200, poll_ready, view);
  gtk_main();
  return 0;
}
