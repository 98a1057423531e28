#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/app.h"

namespace quorvel::platform::linux_gtk {

struct HostOptions {
  // WebDriver sessions may drive the web view. Only true when the process was started by
  // the WebDriver (see launched_by_webdriver).
  bool automation = false;
  // Shows a web page that is not the app's in the system browser; the desktop's default
  // handler for the URL when not given.
  std::function<void(const std::string& url)> open_externally;
};

// True when the WebDriver started this process: the session's browser options pass
// "--automation" and the WebDriver puts its inspector address in WEBKIT_INSPECTOR_SERVER.
// Either alone is not enough.
bool launched_by_webdriver(int argc, char** argv);

std::unique_ptr<framework::WebViewHost> make_gtk_host(HostOptions options);

}  // namespace quorvel::platform::linux_gtk
