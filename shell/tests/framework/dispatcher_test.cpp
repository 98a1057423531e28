#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "framework/app.h"
#include "framework/invoke.h"
#include "http_bridge/http_plugin.h"
#include "lib/commands.h"
#include "lib/context_thread.h"

namespace quorvel::framework {
namespace {

using quorvel::run_on_big_stack;

Context test_context() {
  Context ctx;
  ctx.product_name = "Quorvel";
  Capability cap;
  cap.identifier = "quorvel-desktop";
  cap.windows = {"main"};
  cap.permissions = {"core:window:default", "http:default"};
  ctx.capabilities.push_back(cap);
  return ctx;
}

struct Fixture {
  Context context = test_context();
  CommandRegistry commands;
  PluginRegistry plugins;
  ManagedState state;
  WorkerPool pool{2};
  std::unique_ptr<Dispatcher> dispatcher;

  Fixture() {
    commands.add("echo", Command::on_caller_thread([](const Json& args, const InvokeContext&) {
                   return CommandResult::ok(args);
                 }));
    commands.add("where", Command::on_worker_pool([](const Json&, const InvokeContext&) {
                   std::ostringstream id;
                   id << std::this_thread::get_id();
                   return CommandResult::ok(id.str());
                 }));
    commands.add("throws", Command::on_caller_thread([](const Json&, const InvokeContext&) {
                   throw std::runtime_error("boom");
                   return CommandResult::ok(nullptr);
                 }));
    commands.add(
        "later", Command::replying_later([](const Json& args, const InvokeContext&, Reply reply) {
          std::thread([args, reply] { reply(CommandResult::ok(args.value("n", 0) + 1)); }).detach();
        }));
    Plugin http = http_bridge::make_http_plugin();
    http.operations["fetch"] = Command::on_caller_thread(
        [](const Json&, const InvokeContext&) { return CommandResult::ok(7); });
    http.operations["secret"] = Command::on_caller_thread(
        [](const Json&, const InvokeContext&) { return CommandResult::ok(0); });
    plugins.add(std::move(http));
    dispatcher = std::make_unique<Dispatcher>(context, commands, plugins, state, pool,
                                              std::vector<std::string>{"velvane://localhost"});
  }

  CommandResult call(std::string command, Json args = Json::object(), std::string window = "main",
                     std::string origin = "velvane://localhost") {
    std::promise<CommandResult> done;
    auto future = done.get_future();
    dispatcher->dispatch(
        {std::move(command), std::move(args), std::move(window), std::move(origin)},
        [&done](CommandResult r) { done.set_value(std::move(r)); });
    return future.get();
  }
};

TEST(Dispatcher, CommandNamesAreExactAndCaseSensitive) {
  Fixture f;
  struct Case {
    const char* command;
    bool found;
  } cases[] = {{"echo", true},
               {"Echo", false},
               {"ECHO", false},
               {"echo ", false},
               {" echo", false},
               {"ech", false},
               {"plugin:http|fetch", true},
               {"plugin:http|Fetch", false},
               {"plugin:HTTP|fetch", false},
               {"plugin:http", false},
               {"plugin:nope|fetch", false}};
  for (const auto& c : cases) {
    auto result = f.call(c.command, {{"x", 1}});
    if (c.found) {
      EXPECT_TRUE(result.is_ok()) << c.command;
    } else {
      ASSERT_FALSE(result.is_ok()) << c.command;
      EXPECT_EQ(result.error_message(), std::string("command ") + c.command + " not found");
    }
  }
}

TEST(Dispatcher, ArgumentsAndResultsTravelAsJson) {
  Fixture f;
  Json args = {{"request", {{"imageUrls", {"https://a/x.png"}}}}, {"n", 1.5}, {"s", "\"</script>"}};
  auto result = f.call("echo", args);
  ASSERT_TRUE(result.is_ok());
  EXPECT_EQ(result.value(), args);
}

TEST(Dispatcher, PluginOperationsNeedAPermissionSetThatListsThem) {
  Fixture f;
  auto refused = f.call("plugin:http|secret");
  ASSERT_FALSE(refused.is_ok());
  EXPECT_EQ(refused.error_message(), "http.secret not allowed by the window's capabilities");

  f.context.capabilities[0].permissions = {"core:window:default"};
  auto without = f.call("plugin:http|fetch");
  ASSERT_FALSE(without.is_ok());
  EXPECT_EQ(without.error_message(), "http.fetch not allowed by the window's capabilities");
}

TEST(Dispatcher, RefusesOtherWindowsAndOrigins) {
  Fixture f;
  auto other_window = f.call("echo", Json::object(), "settings");
  ASSERT_FALSE(other_window.is_ok());
  EXPECT_NE(other_window.error_message().find("no capability"), std::string::npos);

  for (const char* origin :
       {"https://evil.example", "velvane://evil", "http://localhost:1420", ""}) {
    auto r = f.call("echo", Json::object(), "main", origin);
    ASSERT_FALSE(r.is_ok()) << origin;
    EXPECT_NE(r.error_message().find("may not call native commands"), std::string::npos);
  }
}

TEST(Dispatcher, AsyncCommandsRunOnTheWorkerPool) {
  Fixture f;
  auto result = f.call("where");
  ASSERT_TRUE(result.is_ok());
  std::ostringstream self;
  self << std::this_thread::get_id();
  EXPECT_NE(result.value().get<std::string>(), self.str());
}

TEST(Dispatcher, DeferredCommandsReplyWhenTheirWorkEnds) {
  Fixture f;
  auto result = f.call("later", {{"n", 41}});
  ASSERT_TRUE(result.is_ok());
  EXPECT_EQ(result.value(), 42);
}

TEST(Dispatcher, AnExceptionBecomesAnErrorText) {
  Fixture f;
  auto result = f.call("throws");
  ASSERT_FALSE(result.is_ok());
  EXPECT_EQ(result.error_message(), "boom");
  EXPECT_TRUE(f.call("echo").is_ok());  // and the dispatcher keeps serving
}

TEST(InvokeMessage, ParsesAndRejectsMalformedMessages) {
  struct Case {
    const char* text;
    const char* error;  // empty when the message is accepted
  } cases[] = {
      {R"({"cmd":"echo","args":{"a":1},"key":"k1"})", ""},
      {R"({"key":"k1","cmd":"echo"})", ""},
      {R"({"cmd":"echo","args":null,"key":"k1"})", ""},
      {R"({"cmd":"echo","args":[1],"key":"k1"})",
       "invalid invoke message: arguments must be an object"},
      {R"({"cmd":"","key":"k1"})", "invalid invoke message: missing command name"},
      {R"({"cmd":5,"key":"k1"})", "invalid invoke message: missing command name"},
      {R"([1,2])", "invalid invoke message: not a JSON object"},
      {"{not json", "invalid invoke message: not a JSON object"},
      {R"({"cmd":"echo"})", "invoke refused: unknown sender"},
      {R"({"cmd":"echo","key":"k2"})", "invoke refused: unknown sender"},
      {R"({"cmd":"echo","key":["k1"]})", "invoke refused: unknown sender"},
      // Brackets inside texts are not nesting.
      {R"({"cmd":"echo","args":{"s":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"{{"},"key":"k1"})",
       ""},
  };
  for (const auto& c : cases) {
    InvokeRequest req;
    auto refused = read_invoke_message(c.text, "k1", req);
    EXPECT_EQ(refused.value_or(""), c.error) << c.text;
    if (!refused) {
      EXPECT_EQ(req.command, "echo");
      EXPECT_TRUE(req.args.is_object()) << c.text;
    }
  }
}

// Checked on a small stack, like the main thread of some platforms: nothing may recurse per
// level of a message that is refused.
TEST(InvokeMessage, RefusesDeepOrHugeMessagesBeforeParsingThem) {
  const std::size_t depth = 100'000;
  const std::string deep = R"({"cmd":"echo","args":{"a":)" + std::string(depth, '[') +
                           std::string(depth, ']') + R"(},"key":"k1"})";
  const std::string nested_ok = R"({"cmd":"echo","args":{"a":)" +
                                std::string(kMaxInvokeNesting - 2, '[') +
                                std::string(kMaxInvokeNesting - 2, ']') + R"(},"key":"k1"})";
  const std::string too_nested = R"({"cmd":"echo","args":{"a":)" +
                                 std::string(kMaxInvokeNesting - 1, '[') +
                                 std::string(kMaxInvokeNesting - 1, ']') + R"(},"key":"k1"})";
  const std::string huge =
      R"({"cmd":"echo","args":{"s":")" + std::string(kMaxInvokeMessageBytes, 'x') + R"("}})";
  struct Outcome {
    std::optional<std::string> deep, nested_ok, too_nested, huge;
  };
  auto run = run_on_big_stack<Outcome>(256 * 1024, "small stack", [&] {
    InvokeRequest req;
    Outcome o;
    o.deep = read_invoke_message(deep, "k1", req);
    o.nested_ok = read_invoke_message(nested_ok, "k1", req);
    o.too_nested = read_invoke_message(too_nested, "k1", req);
    o.huge = read_invoke_message(huge, "k1", req);
    return o;
  });
  ASSERT_TRUE(run.value);
  EXPECT_EQ(run.value->deep, "invalid invoke message: nested too deeply");
  EXPECT_EQ(run.value->nested_ok, std::nullopt);
  EXPECT_EQ(run.value->too_nested, "invalid invoke message: nested too deeply");
  EXPECT_EQ(run.value->huge, "invalid invoke message: too large");
}

TEST(ShellCommands, TheThreeCommandsAreRegisteredOnTheirThreads) {
  auto registry = shell_commands();
  EXPECT_EQ(registry.names(),
            (std::vector<std::string>{"cache_article_images", "get_cached_article_images",
                                      "get_desktop_appearance"}));
  EXPECT_EQ(registry.find("get_desktop_appearance")->run_on, RunOn::kCallerThread);
  EXPECT_EQ(registry.find("cache_article_images")->run_on, RunOn::kWorkerPool);
  EXPECT_EQ(registry.find("get_cached_article_images")->run_on, RunOn::kWorkerPool);
}

}  // namespace
}  // namespace quorvel::framework
