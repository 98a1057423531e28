#include "platform/linux/engine_settings.h"

#include <cstdlib>
#include <cstring>

namespace quorvel::platform::linux_gtk {
namespace {

bool engine_defaults() {
  const char* value = std::getenv("QUORVEL_ENGINE_DEFAULTS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

WebKitWebContext* make_engine_context(WebKitWebsiteDataManager* data_manager) {
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
  if (engine_defaults()) return context;
  // One local app whose files come from memory: the engine's page and resource caches, sized for
  // browsing many sites, only hold copies of what is already at hand.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

void apply_engine_settings(WebKitSettings* settings) {
  if (engine_defaults()) return;
  // The pages are flat documents: drawing them without the compositor's GL surfaces starts
  // sooner and holds far less memory. WebGL still runs off screen; the celebration layer does
  // without it where the engine offers none.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The engine's fixes for particular public sites have nothing to fix in the app's own pages.
  webkit_settings_set_enable_site_specific_quirks(settings, FALSE);
}

}  // namespace quorvel::platform::linux_gtk
