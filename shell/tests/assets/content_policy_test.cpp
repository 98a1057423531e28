#include "framework/assets/content_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::framework {
namespace {

TEST(ContentPolicy, ScriptSourcesGainPageTokensThenGlobalTokens) {
  const std::vector<std::string_view> page = {"'sha256-P1='", "'sha256-P2='"};
  const std::vector<std::string_view> global = {"'sha256-G1='", "'sha256-G2='"};
  struct Case {
    const char* name;
    std::string_view configured;
    std::string_view expected;
  };
  const std::vector<Case> cases = {
      {"script-src extended, other directives untouched",
       "default-src 'self'; script-src 'self' 'unsafe-inline'; img-src 'self' data: "
       "http://localhost:*; object-src 'none'",
       "default-src 'self'; script-src 'self' 'unsafe-inline' 'sha256-P1=' 'sha256-P2=' "
       "'sha256-G1=' 'sha256-G2='; img-src 'self' data: http://localhost:*; object-src 'none'"},
      {"separators and surrounding whitespace normalised, trailing ';' dropped",
       "  script-src 'self' ;;base-uri 'self';  ",
       "script-src 'self' 'sha256-P1=' 'sha256-P2=' 'sha256-G1=' 'sha256-G2='; base-uri 'self'"},
      {"directive names in any case; only the first script-src counts",
       "SCRIPT-SRC 'self'; script-src https://ignored.example",
       "SCRIPT-SRC 'self' 'sha256-P1=' 'sha256-P2=' 'sha256-G1=' 'sha256-G2='; "
       "script-src https://ignored.example"},
      {"script-src-elem extended too",
       "script-src 'self'; script-src-elem 'self' https://cdn.example",
       "script-src 'self' 'sha256-P1=' 'sha256-P2=' 'sha256-G1=' 'sha256-G2='; "
       "script-src-elem 'self' https://cdn.example 'sha256-P1=' 'sha256-P2=' 'sha256-G1=' "
       "'sha256-G2='"},
      {"a lone 'none' is replaced", "script-src 'none'",
       "script-src 'sha256-P1=' 'sha256-P2=' 'sha256-G1=' 'sha256-G2='"},
      {"without script-src, one is derived from default-src",
       "default-src 'self' https://quorvel.app; object-src 'none'",
       "default-src 'self' https://quorvel.app; object-src 'none'; script-src 'self' "
       "https://quorvel.app 'sha256-P1=' 'sha256-P2=' 'sha256-G1=' 'sha256-G2='"},
      {"without script-src or default-src scripts stay unrestricted",
       "img-src 'self'; object-src 'none'", "img-src 'self'; object-src 'none'"},
      {"blank policy", " ; ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(policy_for_html(c.configured, page, global), c.expected) << c.name;
  }
}

TEST(ContentPolicy, NoTokensLeavesScriptSourcesAlone) {
  EXPECT_EQ(policy_for_html("script-src 'none';default-src 'self'", {}, {}),
            "script-src 'none'; default-src 'self'");
  EXPECT_EQ(policy_for_html("default-src 'self'", {}, {}), "default-src 'self'");
}

}  // namespace
}  // namespace quorvel::framework
