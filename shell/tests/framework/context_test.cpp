#include "framework/context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lib/generated_context.h"

namespace quorvel::framework {
namespace {

std::string read_file(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GeneratedContext, HoldsTheMainWindowAndTheCapability) {
  Context ctx = generated::make_context();
  EXPECT_EQ(ctx.product_name, "Quorvel");
  EXPECT_EQ(ctx.version, "0.1.0");
  EXPECT_EQ(ctx.identifier, "app.quorvel.desktop");
  ASSERT_EQ(ctx.windows.size(), 1u);
  const WindowConfig& w = ctx.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Quorvel");
  EXPECT_EQ(w.width, 1180);
  EXPECT_EQ(w.height, 820);
  EXPECT_EQ(w.min_width, 420);
  EXPECT_EQ(w.min_height, 620);
  EXPECT_FALSE(w.center);
  EXPECT_TRUE(w.decorations && w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.visible && w.focus && w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.skip_taskbar);
  EXPECT_EQ(w.effects, std::vector<std::string>{"mica"});

  ASSERT_EQ(ctx.capabilities.size(), 1u);
  const Capability& cap = ctx.capabilities[0];
  EXPECT_EQ(cap.identifier, "quorvel-desktop");
  EXPECT_EQ(cap.description, "Desktop shell for Quorvel");
  EXPECT_TRUE(cap.applies_to("main"));
  EXPECT_TRUE(cap.grants("http:default"));
  EXPECT_EQ(cap.permissions.size(), 10u);
  ASSERT_EQ(cap.http_allow.size(), 3u);
  EXPECT_EQ(cap.http_allow[1], "http://localhost:19010/**");
  EXPECT_EQ(cap.http_allow[2], "http://127.0.0.1:19010/**");

  EXPECT_TRUE(ctx.asset_protocol_enabled);
  EXPECT_EQ(ctx.asset_protocol_scope, std::vector<std::string>{"$APPCACHE/article-images/**"});
  EXPECT_FALSE(ctx.use_dev_url);
  ASSERT_NE(ctx.assets, nullptr);
  EXPECT_NE(ctx.assets->find("/index.html"), nullptr);
}

TEST(GeneratedContext, PolicyCarriesThePublicOriginAndItsWebSocketForm) {
  Context ctx = generated::make_context();
  const std::string& csp = ctx.content_security_policy;
  const std::string origin = ctx.capabilities[0].http_allow[0].substr(
      0, ctx.capabilities[0].http_allow[0].size() - 3);  // without "/**"
  ASSERT_EQ(origin.rfind("https://", 0), 0u);
  const std::string ws = "wss://" + origin.substr(8);
  EXPECT_NE(csp.find("img-src 'self' asset: http://asset.localhost data: blob: " + origin +
                     " http://localhost:* http://127.0.0.1:* http://10.0.2.2:*;"),
            std::string::npos);
  EXPECT_NE(csp.find("connect-src 'self' " + origin +
                     " http://localhost:* http://127.0.0.1:* http://10.0.2.2:* ws://localhost:* "
                     "ws://127.0.0.1:* " +
                     ws + ";"),
            std::string::npos);
  EXPECT_EQ(csp.rfind("default-src 'self'; script-src 'self' 'unsafe-inline'; ", 0), 0u);
  EXPECT_NE(csp.find("frame-src 'self' http: https:; object-src 'none'; base-uri 'self'"),
            std::string::npos);
  EXPECT_EQ(csp.find("@"), std::string::npos) << "an unfilled placeholder: " << csp;
}

TEST(ParseContext, RejectsBrokenConfigurationWithAReason) {
  const std::string good = read_file(QUORVEL_CONFIG_FILE);
  ASSERT_FALSE(good.empty());
  struct Case {
    std::string doc;
    const char* reason;
  } cases[] = {
      {"{", "not valid JSON"},
      {"{}", "lacks \"productName\""},
      {R"({"productName":"Q","version":"1","identifier":"x","build":{},"app":{"windows":[],"security":{"capabilities":[]}}})",
       "declares no window"},
      {R"({"productName":"Q","version":1,"identifier":"x","build":{},"app":{"windows":[],"security":{"capabilities":[]}}})",
       "wrong type"},
      {R"({"productName":"Q","version":"1","identifier":"x","build":{},"app":{"windows":[{"label":"main","width":100,"minWidth":420}],"security":{"capabilities":[]}}})",
       "smaller than its minimum size"},
  };
  AssetTable empty{};
  EXPECT_NO_THROW(parse_context(good, empty));
  for (const auto& c : cases) {
    try {
      parse_context(c.doc, empty);
      ADD_FAILURE() << "accepted: " << c.doc;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quorvel::framework
