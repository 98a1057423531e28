#include "lib/desktop_appearance/desktop_appearance_command.h"

#include "lib/desktop_appearance/desktop_appearance.h"

#ifdef _WIN32
#include "platform/windows/desktop_appearance_windows.h"
#else
#include "platform/linux/desktop_appearance_linux.h"
#endif

namespace quorvel {
namespace {

std::unique_ptr<desktop_appearance::AppearanceSources> platform_sources() {
#ifdef _WIN32
  return platform::windows::make_windows_appearance_sources();
#else
  return platform::linux_gtk::make_gtk_appearance_sources();
#endif
}

}  // namespace

framework::Command desktop_appearance_command() {
  return framework::Command::on_caller_thread(
      [](const framework::Json&, const framework::InvokeContext&) {
        const auto sources = platform_sources();
        const auto appearance = desktop_appearance::read_desktop_appearance(*sources);
        // The result travels as a key-sorted Json; the five keys sort into the order the page
        // expects, which the command's test pins.
        return framework::CommandResult::ok(
            framework::Json(desktop_appearance::appearance_json(appearance)));
      });
}

}  // namespace quorvel
