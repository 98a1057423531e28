#pragma once

#include "desktop_appearance/appearance_source.h"
#include "framework/commands.h"

namespace quorvel {

// get_desktop_appearance: reads the desktop's accent colour and build number afresh on every
// call from a source `make_source` creates, on the calling thread (the main thread, which
// the GTK theme lookup needs), and never fails.
framework::Command desktop_appearance_command(
    desktop_appearance::AppearanceSourceFactory make_source);

}  // namespace quorvel
