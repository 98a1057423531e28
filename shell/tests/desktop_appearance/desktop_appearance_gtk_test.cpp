#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <regex>
#include <string>

#include "desktop_appearance/desktop_appearance_command.h"
#include "framework/context.h"
#include "platform/appearance.h"
#include "platform/linux/desktop_appearance_linux.h"

namespace quorvel {
namespace {

using desktop_appearance::Rgb;

class GtkAppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  }

  void TearDown() override {
    if (provider_ == nullptr) return;
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(provider_));
    g_object_unref(provider_);
  }

  // Defines the theme's selected-background colour above whatever theme is installed.
  void define_selected_background(const std::string& color) {
    if (provider_ == nullptr) {
      provider_ = gtk_css_provider_new();
      gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                                GTK_STYLE_PROVIDER(provider_),
                                                GTK_STYLE_PROVIDER_PRIORITY_USER);
    }
    const std::string css = "@define-color theme_selected_bg_color " + color + ";";
    ASSERT_TRUE(gtk_css_provider_load_from_data(provider_, css.c_str(), -1, nullptr));
  }

  framework::Json invoke_command() {
    framework::Context context;
    framework::ManagedState state;
    const framework::InvokeContext invoke{context, state, "main"};
    const framework::Command command =
        desktop_appearance_command(&platform::make_appearance_source);
    EXPECT_EQ(command.run_on, framework::RunOn::kCallerThread);
    const framework::CommandResult result = command.handler(framework::Json::object(), invoke);
    EXPECT_TRUE(result.is_ok());
    return result.is_ok() ? result.value() : framework::Json();
  }

 private:
  GtkCssProvider* provider_ = nullptr;
};

TEST_F(GtkAppearanceTest, ReadsTheThemesSelectedBackgroundAfreshEachTime) {
  define_selected_background("#0a0bab");
  EXPECT_EQ(platform::linux_gtk::gtk_theme_accent(), (Rgb{10, 11, 171}));
  define_selected_background("rgb(255, 185, 0)");
  EXPECT_EQ(platform::linux_gtk::gtk_theme_accent(), (Rgb{255, 185, 0}));
}

TEST_F(GtkAppearanceTest, CommandAnswersWithTheThemeAccentAndNoMicaSidebar) {
  define_selected_background("#0a0bab");
  EXPECT_EQ(invoke_command().dump(),
            R"({"accentColor":"#0a0bab","accentTextColor":"#ffffff","highlightColor":"#0a0bab",)"
            R"("highlightTextColor":"#ffffff","useMicaSidebar":false})");
}

TEST_F(GtkAppearanceTest, CommandAnswersInShapeWithTheInstalledTheme) {
  const framework::Json answer = invoke_command();
  ASSERT_TRUE(answer.is_object());
  std::vector<std::string> keys;
  for (const auto& [key, value] : answer.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"accentColor", "accentTextColor", "highlightColor",
                                            "highlightTextColor", "useMicaSidebar"}));
  EXPECT_EQ(answer["useMicaSidebar"], false);
  EXPECT_EQ(answer["highlightColor"], answer["accentColor"]);
  EXPECT_EQ(answer["highlightTextColor"], answer["accentTextColor"]);
  if (answer["accentColor"].is_null()) {
    EXPECT_TRUE(answer["accentTextColor"].is_null());
  } else {
    EXPECT_TRUE(
        std::regex_match(answer["accentColor"].get<std::string>(), std::regex("#[0-9a-f]{6}")))
        << answer["accentColor"];
    const std::string text = answer["accentTextColor"].get<std::string>();
    EXPECT_TRUE(text == "#000000" || text == "#ffffff") << text;
  }
}

}  // namespace
}  // namespace quorvel
