// The engine choices of the one app window: what a single local app needs from WebKitGTK, and
// nothing it would pay for in start time or memory.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvel::platform::linux_gtk {

/// A web context for the app window over `data_manager`, with the engine choices applied;
/// QUORVEL_ENGINE_DEFAULTS=1 in the environment keeps the engine's defaults (for comparing).
WebKitWebContext* make_engine_context(WebKitWebsiteDataManager* data_manager);

/// The page settings of the app window's view (the same switch applies).
void apply_engine_settings(WebKitSettings* settings);

}  // namespace quorvel::platform::linux_gtk
