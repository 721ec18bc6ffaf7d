#include "platform/live/setup_terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// The terminal as it was found, put back on every way out.
struct termios savedModes;
volatile std::sig_atomic_t terminalTaken = 0;
constexpr char takeScreen[] = "\033[?1049h\033[?25l";  // alternate screen, cursor hidden
constexpr char giveScreen[] = "\033[?25h\033[?1049l";
constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction savedActions[std::size(handledSignals)];  // the show's own, given back after
bool handlersTaken = false;

void restoreTerminal()
{
    if (!terminalTaken)
        return;
    terminalTaken = 0;
    // Only async-signal-safe calls: this also runs from the signal handler.
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, giveScreen, sizeof giveScreen - 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

// Nothing but the terminal is held while the dialogue runs (no window, no audio yet): the end
// a signal asks for is the terminal put back and the status the show gives for it.
void restoreAndEnd(int signal)
{
    restoreTerminal();
    _exit(128 + signal);
}

}  // namespace

bool takeTerminal()
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &savedModes) != 0)
        return false;
    static const bool registered = std::atexit(restoreTerminal) == 0;
    if (!registered)
        return false;
    struct termios raw = savedModes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;  // a stopped process would leave the terminal raw
    struct sigaction action = {};
    action.sa_handler = restoreAndEnd;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &action, &savedActions[i]);
    handlersTaken = true;
    terminalTaken = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0)
        return false;
    std::fputs(takeScreen, stdout);
    return true;
}

void releaseTerminal()
{
    std::fflush(stdout);
    restoreTerminal();
    if (!handlersTaken)
        return;
    handlersTaken = false;
    for (size_t i = 0; i < std::size(handledSignals); ++i)
        sigaction(handledSignals[i], &savedActions[i], nullptr);
}

namespace {

bool inputWithin(int milliseconds)
{
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, milliseconds) > 0;
}

// One byte, or -1 at the end of input.
int readByte()
{
    unsigned char byte;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1)
            return byte;
        if (got == 0 || errno != EINTR)
            return -1;
    }
}

}  // namespace

SetupMenu::Key readMenuKey()
{
    using Key = SetupMenu::Key;
    const int byte = readByte();
    if (byte < 0)
        return Key::escape;  // input closed: nobody is left to confirm
    if (byte == '\r' || byte == '\n')
        return Key::enter;
    if (byte != 27)
        return Key::other;
    // A lone Esc, or the start of an arrow key's sequence (Esc [ A or Esc O A).
    if (!inputWithin(50))
        return Key::escape;
    const int introducer = readByte();
    if (introducer != '[' && introducer != 'O')
        return Key::other;
    int final = readByte();
    while ((final >= '0' && final <= '9') || final == ';')
        final = readByte();
    switch (final) {
    case 'A': return Key::up;
    case 'B': return Key::down;
    case 'C': return Key::right;
    case 'D': return Key::left;
    default: return Key::other;
    }
}

void drawMenu(const std::vector<std::string>& lines)
{
    std::fputs("\033[H\033[2J", stdout);
    for (const std::string& line : lines)
        std::printf("%s\r\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace platform
