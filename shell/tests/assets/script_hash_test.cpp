#include "script_hash.h"

#include <gtest/gtest.h>

#include <string>

#include "inline_scripts.h"
#include "test_support.h"

namespace quorvel::embed {
namespace {

using quorvel::testing::openssl_token;

TEST(ScriptHash, TokensMatchAnIndependentSha256AndBase64) {
  const std::string inputs[] = {
      "",
      "abc",
      "\n    window.__BASE_PATH__ = \"/\";\n  ",
      std::string("binary\0with\xff\xfe bytes", 19),
      std::string(100000, 'x'),
  };
  for (const std::string& input : inputs) {
    EXPECT_EQ(sha256_token(input), openssl_token(input)) << input.substr(0, 40);
  }
}

TEST(ScriptHash, PageTokensCoverExactlyTheInlineScriptText) {
  const std::string page =
      "<script>\n  a();\n</script><script src=\"/x.js\"></script><script defer>b()</script>";
  std::vector<std::string> tokens;
  for (const std::string& script : extract_inline_scripts(page)) {
    tokens.push_back(sha256_token(script));
  }
  EXPECT_EQ(tokens, (std::vector<std::string>{openssl_token("\n  a();\n"), openssl_token("b()")}));
}

}  // namespace
}  // namespace quorvel::embed
