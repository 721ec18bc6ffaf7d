#include "platform/live/end_signals.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <windows.h>

namespace platform {

namespace {

// The console's events, given the statuses of the signals that stand for them elsewhere:
// Ctrl+C as SIGINT, Ctrl+Break as SIGQUIT, a closed console as SIGHUP, log-off and shut-down as
// SIGTERM.
int signalFor(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT: return 2;
    case CTRL_BREAK_EVENT: return 3;
    case CTRL_CLOSE_EVENT: return 1;
    default: return 15;
    }
}

std::atomic<int> caught = 0;
std::mutex wakeMutex;
std::function<bool()> wakeOwner;

// Windows calls it on a thread of its own, which serves as the watcher: it wakes the owner and
// ends the process itself should the main thread not do so in time.
BOOL WINAPI noteEvent(DWORD event)
{
    int none = 0;
    if (!caught.compare_exchange_strong(none, signalFor(event)))
        ExitProcess(static_cast<UINT>(128 + caught));  // a second event: no more waiting
    {
        std::lock_guard<std::mutex> lock(wakeMutex);
        if (!wakeOwner || !wakeOwner())
            ExitProcess(static_cast<UINT>(128 + caught));
    }
    std::this_thread::sleep_for(endSignalGrace);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), endSignalLateNote, sizeof endSignalLateNote - 1, &written,
              nullptr);
    ExitProcess(static_cast<UINT>(128 + caught));
}

}  // namespace

void catchEndSignals()
{
    [[maybe_unused]] static const bool installed = SetConsoleCtrlHandler(noteEvent, TRUE);
}

int endSignal() { return caught; }

void onEndSignal(std::function<bool()> wake)
{
    std::lock_guard<std::mutex> lock(wakeMutex);
    wakeOwner = std::move(wake);
}

}  // namespace platform
