// Closing the window while work is in flight: the application ends at once, runs nothing it
// had queued, and hands no reply to a platform whose event loop has ended. Meant to be run
// under ThreadSanitizer too (see the sanitizer build in this folder's CMakeLists.txt).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "article_images/article_image_cache.h"
#include "article_images/cache_state.h"
#include "framework/app.h"
#include "http_bridge/http_plugin.h"
#include "test_support/temp_dir.h"
#include "test_support/test_server.h"

namespace quorvel::framework {
namespace {

using namespace std::chrono_literals;
using article_images::ArticleImageCacheState;
using test_support::Exchange;
using test_support::TestServer;

constexpr int kBridgeRequests = 40;

// Answers nothing until the test ends: bridge requests wait for their head, downloads for
// the rest of their body.
class SilentServer {
 public:
  SilentServer()
      : server_([this](Exchange& e) {
          if (e.request().target.starts_with("/picture")) {
            e.send_raw(
                "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n"
                "\x89PNG\r\n\x1a\n");
          }
          std::unique_lock lock(mutex_);
          released_.wait_for(lock, 30s, [this] { return done_; });
        }) {}
  ~SilentServer() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    released_.notify_all();
  }
  TestServer& server() { return server_; }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool done_ = false;
  TestServer server_;
};

// What the test sees of the platform; it outlives the application.
struct Observed {
  std::atomic<bool> loop_ended{false};
  std::atomic<int> late_replies{0};
  int in_flight = 0;
  std::chrono::steady_clock::time_point ended_at;
};

// The platform half of the test: sends the work, waits until it is in flight, then "closes
// the window" by returning. Replies delivered after that are counted.
class ClosingHost final : public WebViewHost {
 public:
  ClosingHost(TestServer& server, int downloads, Observed& observed)
      : server_(server), downloads_(downloads), observed_(observed) {}

  std::optional<std::string> run(App& app) override {
    for (int i = 0; i < kBridgeRequests; ++i) {
      std::promise<CommandResult> rid;
      Json config = {{"method", "GET"}, {"url", server_.url("/slow/" + std::to_string(i))}};
      app.dispatcher().dispatch(request("plugin:http|fetch", {{"clientConfig", config}}),
                                [&rid](CommandResult r) { rid.set_value(std::move(r)); });
      CommandResult made = rid.get_future().get();
      if (!made.is_ok()) return made.error_message();
      app.dispatcher().dispatch(request("plugin:http|fetch_send", {{"rid", made.value()}}),
                                counted());
    }
    for (int i = 0; i < downloads_; ++i)
      app.dispatcher().dispatch(request("download", {{"n", i}}), counted());
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (server_.accepted() < kBridgeRequests + 1 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    observed_.in_flight = server_.accepted();
    observed_.ended_at = std::chrono::steady_clock::now();
    observed_.loop_ended.store(true);
    return std::nullopt;
  }

 private:
  static InvokeRequest request(std::string command, Json args) {
    return {std::move(command), std::move(args), "main", App::app_origin()};
  }
  Reply counted() {
    return [&observed = observed_](CommandResult) {
      if (observed.loop_ended.load()) ++observed.late_replies;
    };
  }

  TestServer& server_;
  int downloads_;
  Observed& observed_;
};

Context shutdown_context(const std::string& scope) {
  Context context;
  context.identifier = "app.quorvel.shutdown-test";
  Capability capability;
  capability.identifier = "main";
  capability.windows = {"main"};
  capability.permissions = {"http:default"};
  capability.http_allow = {scope};
  context.capabilities.push_back(capability);
  return context;
}

// The image cache's download as the shell's command runs it, but allowed to reach the
// loopback test server.
Command download_command(const std::filesystem::path& folder, TestServer& server) {
  return Command::on_worker_pool([folder, &server](const Json& args, const InvokeContext& ctx) {
    auto state = ctx.state.get<ArticleImageCacheState>();
    article_images::ArticleImageCacheOptions options;
    options.folder = folder;
    options.resolver = [](const std::string&, std::uint16_t) {
      return std::optional<std::vector<article_images::IpAddress>>(
          {article_images::IpAddress::v4(127, 0, 0, 1)});
    };
    options.is_blocked = [](const article_images::IpAddress&) { return false; };
    options.clock = [] { return std::uint64_t{1}; };
    options.request_timeout = 20s;
    options.stop = ctx.stop;  // as the shell's own command does
    article_images::ArticleImageCache cache(state->lock, options);
    std::string url = "http://images.test:" + std::to_string(server.port()) + "/picture/" +
                      std::to_string(args.value("n", 0)) + ".png";
    return CommandResult::ok(cache.cache_images({url}).to_json());
  });
}

TEST(Shutdown, ClosingTheWindowWithWorkInFlightEndsAtOnce) {
  test_support::TempDir home;
  ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
  SilentServer silent;
  TestServer& server = silent.server();

  const int workers = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
  const int downloads = workers + 3;  // more than can run: some wait in the queue
  CommandRegistry commands;
  commands.add("download", download_command(home.path() / "images", server));
  Observed observed;
  auto host = std::make_unique<ClosingHost>(server, downloads, observed);
  {
    Builder builder;
    builder.plugin(http_bridge::make_http_plugin());
    builder.manage(std::make_shared<ArticleImageCacheState>());
    builder.invoke_handler(std::move(commands));
    App app = builder.build(shutdown_context(server.origin() + "/**"), std::move(host));
    ASSERT_EQ(app.run(), std::nullopt);
    EXPECT_GE(observed.in_flight, kBridgeRequests + 1) << "not everything was in flight";
  }
  EXPECT_LT(std::chrono::steady_clock::now() - observed.ended_at, 2s)
      << "the end waited for work in flight";
  EXPECT_EQ(observed.late_replies.load(), 0) << "replies reached a platform whose loop had ended";
  // Only what a worker had started reached the server; the queued downloads never ran.
  EXPECT_LE(server.requests().size(), static_cast<std::size_t>(kBridgeRequests + workers));
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace quorvel::framework
