#include "inline_scripts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::embed {
namespace {

using ::testing::ElementsAreArray;

struct Case {
  const char* name;
  std::string html;
  std::vector<std::string> scripts;
};

TEST(InlineScripts, ExtractsTheTextBrowsersHash) {
  const std::vector<Case> cases = {
      {"two inline scripts, one external ignored, whitespace kept",
       "<head>\n  <script>\n    window.a = 1;\n  </script>\n"
       "  <script type=\"module\" src=\"/assets/main.js\"></script>\n"
       "  <script type=\"text/javascript\" data-x=1>  b()\t</script>\n</head>",
       {"\n    window.a = 1;\n  ", "  b()\t"}},
      {"tag and attribute names in any case",
       "<SCRIPT Type='module'>one</SCRIPT ><Script SRC=x.js></Script><script>two</script\n>",
       {"one", "two"}},
      {"attribute values hide markup; data-src is not src",
       "<div title=\"<script>no</script>\"></div><script data-src=\"x\" title='a > b'>yes</script>",
       {"yes"}},
      {"comments, including abrupt ones, hide scripts",
       "<!-- <script>no</script> --><!--><script>a</script><!---><script>b</script>",
       {"a", "b"}},
      {"raw-text elements hide scripts",
       "<title><script>no</script></title><style>p{}</style><textarea><script>no</script>"
       "</textarea><script>yes</script>",
       {"yes"}},
      {"the first </script ends the element; a longer tag name does not",
       "<script>document.write('<b>');</scripts>x</script><script>2</script>",
       {"document.write('<b>');</scripts>x", "2"}},
      {"line breaks normalised, other bytes untouched",
       "<script>a\r\nb\rc\nd \xc4\x8d</script>",
       {"a\nb\nc\nd \xc4\x8d"}},
      {"empty and self-closing syntax", "<script></script><script/>x</script>", {"", "x"}},
      {"unterminated script runs to the end", "<script>tail()", {"tail()"}},
      {"unterminated start tag is not a script", "<script src", {}},
      {"no scripts at all", "<p>a < b</p>", {}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(extract_inline_scripts(c.html), ElementsAreArray(c.scripts)) << c.name;
  }
}

}  // namespace
}  // namespace quorvel::embed
