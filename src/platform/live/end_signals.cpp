/*
 * Turns the ending signals into bytes in a pipe, since a signal handler may safely do little more
 * than write. A detached watcher thread blocks on that pipe, calls the registered function, then
 * waits out the grace and ends the process if it is still there. Other threads learn of the signal
 * through endSignal().
 */
#include "platform/live/end_signals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr int endSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t caught = 0;
int wakeFds[2] = {-1, -1};
std::mutex wakeMutex;
std::function<bool()> wakeOwner;

void noteSignal(int signal)
{
    // The first signal decides the exit status: SIGINT (2) followed by SIGTERM (15) still gives
    // 130.
    if (caught == 0)
        caught = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFds[1], &byte, 1);
}

void watch()
{
    pthread_setname_np(pthread_self(), "velk-signals");
    char byte;
    while (read(wakeFds[0], &byte, 1) != 1) {
    }
    {
        // Held through the call, so that onEndSignal(nullptr) returns only once a running wake is
        // over and its owner may be destroyed.
        std::lock_guard<std::mutex> lock(wakeMutex);
        if (!wakeOwner || !wakeOwner())
            _exit(128 + caught);
    }
    // The grace, cut short by another signal (its byte in the pipe).
    const auto end = std::chrono::steady_clock::now() + endSignalGrace;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        pollfd pipe{wakeFds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // The cast rounds down: with 0.4 ms left, poll would get 0 and the loop would spin, so one
        // is added.
        if (poll(&pipe, 1, static_cast<int>(left) + 1) > 0)
            _exit(128 + caught);
    }
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, endSignalLateNote, sizeof endSignalLateNote - 1);
    _exit(128 + caught);
}

}  // namespace

void catchEndSignals()
{
    [[maybe_unused]] static const bool installed = [] {
        std::signal(SIGPIPE, SIG_IGN);
        if (pipe(wakeFds) != 0)
            return false;
        try {
            std::thread(watch).detach();
        } catch (const std::system_error&) {
            return false;  // no watcher: the signals keep their default, abrupt end
        }
        struct sigaction action = {};
        action.sa_handler = noteSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int signal : endSignals)
            sigaction(signal, &action, nullptr);
        return true;
    }();
}

int endSignal() { return caught; }

void onEndSignal(std::function<bool()> wake)
{
    std::lock_guard<std::mutex> lock(wakeMutex);
    wakeOwner = std::move(wake);
}

}  // namespace platform
