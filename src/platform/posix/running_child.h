// The child program the launcher is waiting for, kept where a signal handler can reach it. The
// child runs in a process group of its own, named by its process id, so that a signal that ends
// the launcher can end the child and every program the child started, as closing a console ends
// every program attached to it.
#pragma once

#include <sys/types.h>

namespace orv::platform::posix {

// The child that runs now; 0 when none does. One child runs at a time.
void SetRunningChild(pid_t child);

// Async-signal-safe. Passes `signalNumber` on to the running child's process group and waits a
// moment for the child to end; a child still there then is killed with its group. Returns at once
// when no child runs.
void EndRunningChild(int signalNumber);

} // namespace orv::platform::posix
