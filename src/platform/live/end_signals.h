// Ctrl+C, SIGTERM, SIGHUP and SIGQUIT end the show cleanly, with status 128 + the signal's
// number. The handler only notes the signal; a watcher thread wakes whoever holds the window and
// the audio (the live machine), which lets them go and ends the process on its own thread. Should
// that not happen within endSignalGrace (the main thread stuck in a driver), the watcher ends the
// process itself, with a line on standard error; a second signal ends it at once. The set-up
// dialogue puts the terminal back through handlers of its own.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

// How long the main thread has to let go of the window and the audio: a loaded machine can hold
// it up for seconds between its looks at the signal, and a second signal ends at once anyway.
constexpr std::chrono::seconds endSignalGrace{15};
// What the watcher says when it ends the process itself.
constexpr char endSignalLateNote[] = "velk: the show did not let go of the window and sound in time\n";

// Installs the handlers and starts the watcher, once per process. From then on SIGPIPE is
// ignored too: an output whose reader went away (a pipe, the FIFO of SDL's disk audio) fails
// with an error instead of killing the show.
void catchEndSignals();

// The signal that asked the show to end, 0 while none has.
int endSignal();

// Called on the watcher's thread when a signal comes; it returns whether the owner will answer
// (else nothing can: the process ends at once, as it does with no function).
void onEndSignal(std::function<bool()> wake);

}  // namespace platform
