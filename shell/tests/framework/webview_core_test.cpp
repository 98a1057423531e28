/*
 * Runs the web view core inside a complete App, with a recording backend where an engine would be.
 * make_app gives the backend away but leaves the test a raw pointer, through which the test sets
 * loop. app.run() then reaches run_loop, which calls that lambda with the core remembered by
 * create_window. The lambda acts as the page, and the expectations after run() read what was
 * recorded, so the App has to stay alive until they are done.
 */
#include "framework/webview_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/generated_context.h"

namespace quorvel::framework {
namespace {

// A backend with no engine behind it: it records what the core asks of it and, as its
// "event loop", replays what a page would do.
class RecordingBackend final : public WebViewBackend {
 public:
  // Must be set before app.run(), because calling an empty std::function throws.
  std::function<void(WebViewCore&)> loop;
  std::vector<std::string> navigations;
  std::vector<std::string> scripts;
  std::vector<std::string> patterns;
  std::vector<std::string> opened;
  std::vector<SerialisedReply> replies;

  std::optional<std::string> start() override { return std::nullopt; }
  std::optional<std::string> create_window(const WindowConfig&, const WebViewSetup&,
                                           WebViewCore& core) override {
    // Borrowed, not owned. run_loop dereferences this pointer, so a window has to be created
    // before the loop runs.
    core_ = &core;
    return std::nullopt;
  }
  std::string post_function() const override { return "window.testPost"; }
  void set_init_script(const std::string& script,
                       const std::vector<std::string>& origin_patterns) override {
    // Scripts pile up so that a test can compare the old with the new, while the patterns are
    // replaced and show just the latest call.
    scripts.push_back(script);
    patterns = origin_patterns;
  }
  void navigate(const std::string& url) override { navigations.push_back(url); }
  void run_loop() override { loop(*core_); }
  void open_externally(const std::string& url) override { opened.push_back(url); }

  // The key in the newest bridge script.
  std::string key() const {
    // The searched text is 11 characters long, so start lands just behind the opening quote and
    // the result runs to the next quote: var key = "abc" gives abc. At least one script must have
    // been set, as back() on an empty vector is undefined.
    const std::string& script = scripts.back();
    const auto start = script.find("var key = \"") + 11;
    return script.substr(start, script.find('"', start) - start);
  }

  std::shared_ptr<PendingInvoke> pending() {
    // Holds a reference to the backend's list, so replies appear there in the order they are
    // posted and the backend must outlive every pending call.
    struct Recorder final : PendingInvoke {
      explicit Recorder(std::vector<SerialisedReply>& out) : out(out) {}
      void post_reply(SerialisedReply reply) override { out.push_back(std::move(reply)); }
      std::vector<SerialisedReply>& out;
    };
    return std::make_shared<Recorder>(replies);
  }

 private:
  WebViewCore* core_ = nullptr;
};

App make_app(RecordingBackend*& backend) {
  CommandRegistry commands;
  commands.add("echo", Command::on_caller_thread([](const Json& args, const InvokeContext&) {
                 return CommandResult::ok(args.at("text"));
               }));
  auto owned = std::make_unique<RecordingBackend>();
  // The raw pointer has to be taken before the move below, which leaves owned empty.
  backend = owned.get();
  Builder builder;
  builder.invoke_handler(std::move(commands));
  return builder.build(generated::make_context(), host_over(std::move(owned)));
}

std::string echo(const std::string& key, const std::string& text) {
  // Building the message as JSON and dumping it escapes the text, so quotes or tags in it can't
  // break the message.
  return Json{{"cmd", "echo"}, {"args", {{"text", text}}}, {"key", key}}.dump();
}

TEST(WebViewCore, LoadsTheAppAndAnswersItsDocumentWithJsonText) {
  RecordingBackend* backend = nullptr;
  App app = make_app(backend);
  // Text that would run, were a reply ever built into script rather than parsed.
  const std::string script_like = "\");window.ran=1;('</script><script>window.ran=1</script>";
  backend->loop = [&](WebViewCore& core) {
    // key() is evaluated at the moment of each call. Here it reads the script set at start, and
    // after the load below it reads the newer one, so the two messages carry different keys.
    core.on_invoke(echo(backend->key(), "too early"), backend->pending());
    core.on_load_started();
    core.on_load_committed("velvane://localhost/");
    core.on_invoke(echo(backend->key(), script_like), backend->pending());
  };
  ASSERT_EQ(app.run(), std::nullopt);

  EXPECT_EQ(backend->navigations, std::vector<std::string>{"velvane://localhost/"});
  EXPECT_EQ(backend->patterns, std::vector<std::string>{"velvane://localhost/*"});
  // One script at start, a fresh one (with a new key) for the load.
  ASSERT_EQ(backend->scripts.size(), 2u);
  EXPECT_NE(backend->scripts[0], backend->scripts[1]);
  EXPECT_NE(backend->scripts[1].find("var post = window.testPost;"), std::string::npos);

  ASSERT_EQ(backend->replies.size(), 2u);
  EXPECT_FALSE(backend->replies[0].ok);  // the first script's key, before any document
  EXPECT_TRUE(backend->replies[1].ok);
  // The reply is the JSON form of the string, with its quotes escaped, and not the bare text.
  EXPECT_EQ(backend->replies[1].text, Json(script_like).dump());
}

TEST(WebViewCore, HandsForeignPagesToTheSystemBrowserAndServesOnlyTheApp) {
  RecordingBackend* backend = nullptr;
  App app = make_app(backend);
  backend->loop = [&](WebViewCore& core) {
    // The verdict depends on the kind of navigation as well as the URL: a foreign top document
    // goes to the system browser, while a foreign frame is simply refused.
    EXPECT_EQ(core.decide_navigation(NavigationKind::kTopDocument, "https://example.com/a"),
              NavigationVerdict::kOpenExternally);
    EXPECT_EQ(core.decide_navigation(NavigationKind::kFrame, "file:///etc/passwd"),
              NavigationVerdict::kRefuse);
    EXPECT_EQ(core.serve_app_request("velvane://localhost/", "/").outcome,
              SchemeResponse::Outcome::kServed);
    // The path argument is the same as in the request above, so it is the host in the URL that
    // makes the difference.
    EXPECT_EQ(core.serve_app_request("velvane://evil/", "/").outcome,
              SchemeResponse::Outcome::kNotFound);
    // No document is committed: the asset protocol serves nothing.
    EXPECT_EQ(core.serve_asset_request("/etc/passwd").outcome, SchemeResponse::Outcome::kRefused);
  };
  ASSERT_EQ(app.run(), std::nullopt);
  // One entry shows that the refused frame was not passed on to the browser.
  EXPECT_EQ(backend->opened, std::vector<std::string>{"https://example.com/a"});
}

}  // namespace
}  // namespace quorvel::framework
