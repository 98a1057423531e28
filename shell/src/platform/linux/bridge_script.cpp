#include "platform/linux/bridge_script.h"

#include <nlohmann/json.hpp>

namespace quorvel::platform::linux_gtk {

std::string bridge_script(std::string_view handler_name, std::string_view key,
                          std::string_view window_label) {
  const std::string handler = nlohmann::json(std::string(handler_name)).dump();
  const std::string k = nlohmann::json(std::string(key)).dump();
  const std::string label = nlohmann::json(std::string(window_label)).dump();
  return R"JS((function () {
  "use strict";
  var handler = window.webkit.messageHandlers[)JS" +
         handler + R"JS(];
  var key = )JS" +
         k +
         R"JS(;
  function invoke(cmd, args) {
    if (typeof cmd !== "string" || cmd.length === 0)
      return Promise.reject("invalid invoke message: missing command name");
    var message;
    try {
      message = JSON.stringify({ cmd: cmd, args: args === undefined ? {} : args, key: key });
    } catch (e) {
      return Promise.reject("invalid invoke message: " + String(e));
    }
    return handler.postMessage(message).then(
      function (text) {
        return JSON.parse(text);
      },
      function (error) {
        throw error && typeof error.message === "string" ? error.message : String(error);
      }
    );
  }
  var internals = Object.freeze({
    invoke: invoke,
    metadata: Object.freeze({ currentWindow: Object.freeze({ label: )JS" +
         label + R"JS( }) })
  });
  Object.defineProperty(window, "__VELVANE_INTERNALS__", { value: internals });
  Object.defineProperty(window, "__VELVANE__", {
    value: Object.freeze({ core: Object.freeze({ invoke: invoke }) })
  });
})();
)JS";
}

}  // namespace quorvel::platform::linux_gtk
