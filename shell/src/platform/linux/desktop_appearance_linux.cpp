#include "platform/linux/desktop_appearance_linux.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/appearance.h"

namespace quorvel::platform::linux_gtk {
namespace {

using desktop_appearance::Rgb;

std::uint8_t to_channel(double value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// The theme's accent; the build number is a Windows notion and stays unknown.
class GtkAppearanceSource final : public desktop_appearance::AppearanceSource {
 public:
  std::optional<Rgb> accent() override { return gtk_theme_accent(); }
  std::optional<std::uint32_t> build_number() override { return std::nullopt; }
};

}  // namespace

std::optional<Rgb> gtk_theme_accent() {
  GdkScreen* screen = gdk_screen_get_default();
  if (screen == nullptr) return std::nullopt;

  // A fresh context for a top-level window, so the lookup follows the theme in force now.
  GtkWidgetPath* path = gtk_widget_path_new();
  gtk_widget_path_append_type(path, GTK_TYPE_WINDOW);
  GtkStyleContext* style = gtk_style_context_new();
  gtk_style_context_set_screen(style, screen);
  gtk_style_context_set_path(style, path);
  gtk_widget_path_unref(path);

  GdkRGBA color{};
  const bool found = gtk_style_context_lookup_color(style, "theme_selected_bg_color", &color);
  g_object_unref(style);
  if (!found) return std::nullopt;
  return Rgb{to_channel(color.red), to_channel(color.green), to_channel(color.blue)};
}

}  // namespace quorvel::platform::linux_gtk

namespace quorvel::platform {

std::unique_ptr<desktop_appearance::AppearanceSource> make_appearance_source() {
  return std::make_unique<linux_gtk::GtkAppearanceSource>();
}

}  // namespace quorvel::platform
