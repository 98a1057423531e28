// The two commands as the shell registers them: production resolver, rules and folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "article_images/article_image_cache.h"
#include "article_images/article_image_commands.h"
#include "article_images/cache_state.h"
#include "article_images/manifest.h"
#include "framework/context.h"
#include "test_support/temp_dir.h"
#include "test_support/test_server.h"

namespace quorvel::article_images {
namespace {

using framework::Json;
using test_support::answer_with;
using test_support::HttpResponse;
using test_support::ReceivedRequest;
using test_support::TempDir;
using test_support::TestServer;
using test_support::write_file;

class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    ::setenv("XDG_CACHE_HOME", cache_home.path().c_str(), 1);
    context.identifier = "app.quorvel.desktop";
    state.manage(std::make_shared<ArticleImageCacheState>());
  }
  ~CommandsTest() override { ::unsetenv("XDG_CACHE_HOME"); }

  framework::CommandResult run(const framework::Command& command, const Json& args) {
    EXPECT_EQ(command.run_on, framework::RunOn::kWorkerPool);
    framework::InvokeContext invoke{context, state, "main"};
    return command.handler(args, invoke);
  }

  static Json request(std::vector<std::string> urls) {
    return {{"request", {{"imageUrls", urls}, {"other", 1}}}};
  }

  TempDir cache_home;
  std::filesystem::path folder = cache_home.path() / "app.quorvel.desktop" / "article-images";
  framework::Context context;
  framework::ManagedState state;
};

TEST_F(CommandsTest, LookupAnswersFromTheApplicationCacheFolder) {
  EXPECT_EQ(article_image_folder("app.quorvel.desktop"), folder);
  std::string u = "https://img.example.com/cat.png";
  std::string name = image_file_name(u, "png");
  write_file(folder / name, "PNG");
  Manifest manifest;
  manifest.images[u] = {name, "image/png", 3, 1, 1};
  ASSERT_FALSE(save_manifest(folder, manifest, 1));

  auto result =
      run(get_cached_article_images_command(), request({u, "https://img.example.com/other.png"}));
  ASSERT_TRUE(result.is_ok()) << result.error_message();
  EXPECT_EQ(result.value(), (Json{{"cached", {{u, (folder / name).string()}}}}));
  EXPECT_GT(load_manifest(folder).images.at(u).last_accessed_at, 1u);
}

TEST_F(CommandsTest, LoopbackIsBlockedInProduction) {
  TestServer server(answer_with([](const ReceivedRequest&) {
    HttpResponse response;
    response.headers.emplace_back("Content-Type", "image/png");
    response.body = "PNG";
    return response;
  }));
  std::string port = std::to_string(server.port());
  auto result = run(cache_article_images_command(),
                    request({"http://127.0.0.1:" + port + "/a.png",
                             "http://[::ffff:127.0.0.1]:" + port + "/a.png"}));
  ASSERT_TRUE(result.is_ok()) << result.error_message();
  EXPECT_EQ(
      result.value(),
      (Json{{"cached", Json::object()},
            {"skipped",
             {{{"imageUrl", "http://127.0.0.1:" + port + "/a.png"}, {"reason", "blocked_host"}},
              {{"imageUrl", "http://[::ffff:127.0.0.1]:" + port + "/a.png"},
               {"reason", "blocked_host"}}}}}));
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CommandsTest, TheSystemResolverFindsLocalNames) {
  auto addresses = system_resolver()("localhost", 80);
  ASSERT_TRUE(addresses.has_value());
  ASSERT_FALSE(addresses->empty());
  for (const auto& address : *addresses)
    EXPECT_TRUE(is_blocked_address(address)) << address.to_string();
}

TEST_F(CommandsTest, MalformedArgumentsAndAMissingFolderAreErrors) {
  for (const Json& args : {Json::object(), Json{{"request", Json::object()}},
                           Json{{"request", {{"imageUrls", "https://img.example.com/a.png"}}}},
                           Json{{"request", {{"imageUrls", {1, 2}}}}}}) {
    auto result = run(cache_article_images_command(), args);
    EXPECT_FALSE(result.is_ok()) << args.dump();
  }
  write_file(cache_home.path() / "app.quorvel.desktop", "a file where the folder belongs");
  for (const auto& command :
       {cache_article_images_command(), get_cached_article_images_command()}) {
    auto result = run(command, request({"https://img.example.com/a.png"}));
    ASSERT_FALSE(result.is_ok());
    EXPECT_NE(result.error_message().find("article image folder"), std::string::npos)
        << result.error_message();
  }
}

}  // namespace
}  // namespace quorvel::article_images
