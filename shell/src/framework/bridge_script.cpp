#include "framework/bridge_script.h"

#include <nlohmann/json.hpp>

namespace quorvel::framework {

std::string bridge_script(std::string_view post_function, std::string_view key,
                          std::string_view window_label) {
  const std::string k = nlohmann::json(std::string(key)).dump();
  const std::string label = nlohmann::json(std::string(window_label)).dump();
  return R"JS((function () {
  "use strict";
  var post = )JS" +
         std::string(post_function) + R"JS(;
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
    return post(message).then(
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

std::vector<std::string> bridge_script_patterns(const std::vector<std::string>& trusted_origins) {
  std::vector<std::string> patterns;
  for (const auto& origin : trusted_origins) {
    std::string pattern = origin;
    if (auto colon = pattern.find(':', pattern.find("://") + 3); colon != std::string::npos)
      pattern.erase(colon);
    patterns.push_back(pattern + "/*");
  }
  return patterns;
}

}  // namespace quorvel::framework
