#pragma once

#include "framework/commands.h"

namespace quorvel {

// get_desktop_appearance: reads the desktop's accent colour and Windows 11 flag afresh on
// every call, on the calling thread (the main thread, which the GTK theme lookup needs), and
// never fails.
framework::Command desktop_appearance_command();

}  // namespace quorvel
