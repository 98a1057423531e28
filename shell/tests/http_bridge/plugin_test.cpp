#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "framework/context.h"
#include "framework/managed_state.h"
#include "http_bridge/http_plugin.h"
#include "support/pending_reply.h"
#include "test_support/temp_dir.h"
#include "test_support/test_server.h"

namespace quorvel::http_bridge {
namespace {

using framework::InvokeContext;
using test_support::Exchange;
using test_support::TestServer;
using testing::PendingReply;

// The plugin as the application builds it: scope from the capability, jar in the
// application's local data folder.
class Plugin : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
    context.identifier = "app.quorvel.bridge-test";
    framework::Capability capability;
    capability.identifier = "quorvel-desktop";
    capability.windows = {"main"};
    capability.permissions = {"http:default"};
    capability.http_allow = {server.origin() + "/**"};
    context.capabilities.push_back(capability);
    plugin.setup(context, state);
  }

  framework::CommandResult call(const std::string& operation, const framework::Json& args,
                                const std::string& window = "main") {
    PendingReply pending;
    plugin.operations.at(operation).deferred(args, InvokeContext{context, state, window},
                                             pending.reply());
    return pending.get();
  }

  framework::Json config(const std::string& path) {
    return {{"clientConfig", {{"method", "GET"}, {"url", server.url(path)}, {"data", nullptr}}}};
  }

  test_support::TempDir data_home;
  TestServer server{[](Exchange& e) {
    e.respond(200, "OK", {{"Set-Cookie", "seen=1; Max-Age=600"}}, "{\"status\":\"ok\"}");
  }};
  framework::Context context;
  framework::ManagedState state;
  framework::Plugin plugin = make_http_plugin();
};

TEST_F(Plugin, ServesTheCapabilityScopeAndKeepsItsJarInTheDataFolder) {
  for (const char* operation :
       {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel", "fetch_cancel_body"})
    EXPECT_TRUE(plugin.operations.at(operation).deferred) << operation << " would hold a worker";

  auto rid = call("fetch", config("/health"));
  ASSERT_TRUE(rid.is_ok()) << rid.error_message();
  auto head = call("fetch_send", {{"rid", rid.value()}});
  ASSERT_TRUE(head.is_ok()) << head.error_message();
  EXPECT_EQ(head.value()["status"], 200);
  EXPECT_TRUE(std::filesystem::exists(data_home.path() / "app.quorvel.bridge-test" / ".cookies"))
      << "the answer's cookie is saved before the page sees the answer";
  std::string body;
  for (bool ended = false; !ended;) {
    auto chunk = call("fetch_read_body", {{"rid", head.value()["rid"]}});
    ASSERT_TRUE(chunk.is_ok()) << chunk.error_message();
    const auto& bytes = chunk.value();
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) body.push_back(bytes[i].get<char>());
    ended = bytes.back() == 1;
  }
  EXPECT_EQ(body, "{\"status\":\"ok\"}");

  // A window without the capability reaches nothing.
  auto other = call("fetch", config("/health"), "other");
  EXPECT_FALSE(other.is_ok());
  EXPECT_EQ(server.accepted(), 1);
}

}  // namespace
}  // namespace quorvel::http_bridge
