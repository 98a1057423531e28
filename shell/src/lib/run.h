#pragma once

namespace quorvel {

// The shell's start routine: registers the plugin, the managed state and the commands,
// builds the application context on its own thread, then runs the event loop until the
// window closes. Returns the process exit code; start-up failures stop the process.
int run(int argc, char** argv);

}  // namespace quorvel
