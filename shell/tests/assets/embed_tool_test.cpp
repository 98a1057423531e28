// Runs the embed_assets executable the build uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

CommandResult embed(const fs::path& dist, const fs::path& output) {
  return run_command(shell_quote(QUORVEL_EMBED_ASSETS_TOOL) + " " + shell_quote(dist.string()) +
                     " " + shell_quote(output.string()));
}

TEST(EmbedTool, UnusableFolderFailsNamingTheFolder) {
  TempDir temp;
  fs::create_directories(temp.path() / "empty");
  fs::create_directories(temp.path() / "only-folders" / "assets" / "locales");
  struct Case {
    fs::path dist;
    std::string_view problem;
  };
  const Case cases[] = {
      {temp.path() / "missing", "does not exist"},
      {temp.path() / "empty", "is empty"},
      {temp.path() / "only-folders", "is empty"},
  };
  for (const Case& c : cases) {
    const CommandResult result = embed(c.dist, temp.path() / "out");
    EXPECT_NE(result.exit_code, 0) << c.dist;
    const std::string message =
        std::string("\"").append(c.dist.string()).append("\" ").append(c.problem);
    EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(temp.path() / "out" / "embedded_assets.cpp"));
  }
}

TEST(EmbedTool, OutputIsDeterministic) {
  TempDir temp;
  ASSERT_EQ(embed(QUORVEL_FIXTURE_DIST, temp.path() / "first").exit_code, 0);
  ASSERT_EQ(embed(QUORVEL_FIXTURE_DIST, temp.path() / "second").exit_code, 0);
  for (const char* name : {"embedded_assets.cpp", "embedded_assets.bin"}) {
    const std::string first = read_file_text(temp.path() / "first" / name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, read_file_text(temp.path() / "second" / name)) << name;
  }
}

}  // namespace
}  // namespace quorvel::testing
