#include "desktop_appearance/desktop_appearance_command.h"

#include "desktop_appearance/desktop_appearance.h"

namespace quorvel {

framework::Command desktop_appearance_command(
    desktop_appearance::AppearanceSourceFactory make_source) {
  return framework::Command::on_caller_thread(
      [make_source](const framework::Json&, const framework::InvokeContext&) {
        const auto source = make_source();
        const auto appearance = desktop_appearance::read_desktop_appearance(*source);
        // The result travels as a key-sorted Json; the five keys sort into the order the page
        // expects, which the command's test pins.
        return framework::CommandResult::ok(
            framework::Json(desktop_appearance::appearance_json(appearance)));
      });
}

}  // namespace quorvel
