#pragma once

#include <string>
#include <vector>

namespace quorvel::framework {

// How a window is created; sizes are logical pixels. Options a platform cannot honour
// (for instance a system backdrop material) are kept so another backend can use them.
struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  double width = 800;
  double height = 600;
  double min_width = 0;
  double min_height = 0;
  bool center = false;
  bool transparent = false;
  std::vector<std::string> effects;
  bool decorations = true;
  bool shadow = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  bool drag_drop_enabled = true;
};

}  // namespace quorvel::framework
