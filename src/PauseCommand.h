#pragma once

namespace inventory {

// Hands "pause" to the host's command processor and waits for it. Where the
// host has no such command (POSIX shells), waits for Enter at a terminal
// instead, and does nothing when no one is at one.
void runPauseCommand();

}  // namespace inventory
