#include "http_bridge/http_plugin.h"

namespace quorvel::http_bridge {

framework::Plugin make_http_plugin() {
  framework::Plugin plugin;
  plugin.name = "http";
  plugin.permission_sets["default"] = {"fetch", "fetch_send", "fetch_read_body", "fetch_cancel",
                                       "fetch_cancel_body"};
  return plugin;
}

}  // namespace quorvel::http_bridge
