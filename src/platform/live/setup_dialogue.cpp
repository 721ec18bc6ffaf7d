#include "platform/live/setup_dialogue.h"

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

const char* const interpolationNames[] = {"nearest", "linear", "spline"};
constexpr int lineCount = 3;
constexpr int rateCount = sizeof mixingRates / sizeof *mixingRates;

int wrap(int value, int count) { return (value % count + count) % count; }

std::string rateText(int rate)
{
    return std::to_string(rate / 1000) + "," + std::to_string(rate % 1000 + 1000).substr(1) + " Hz";
}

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

bool takeTerminal()
{
    if (tcgetattr(STDIN_FILENO, &savedModes) != 0)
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

void draw(const SetupMenu& menu)
{
    std::fputs("\033[H\033[2J", stdout);
    for (const std::string& line : menu.lines())
        std::printf("%s\r\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

SetupMenu::SetupMenu(const std::vector<AudioOutput>& outputs, const SoundSettings& settings)
    : outputs_(outputs), settings_(settings)
{
}

SetupMenu::State SetupMenu::press(Key key)
{
    if (state_ != State::open)
        return state_;
    switch (key) {
    case Key::up: line_ = wrap(line_ - 1, lineCount); break;
    case Key::down: line_ = wrap(line_ + 1, lineCount); break;
    case Key::left: change(-1); break;
    case Key::right: change(1); break;
    case Key::enter: state_ = State::confirmed; break;
    case Key::escape: state_ = State::cancelled; break;
    case Key::other: break;
    }
    return state_;
}

void SetupMenu::change(int step)
{
    if (line_ == 0) {
        settings_.output = wrap(settings_.output + step, static_cast<int>(outputs_.size()));
    } else if (line_ == 1) {
        int index = 0;
        while (index < rateCount && mixingRates[index] != settings_.rate)
            ++index;
        settings_.rate = mixingRates[wrap(index + step, rateCount)];
    } else {
        settings_.interpolation = static_cast<Interpolation>(wrap(static_cast<int>(settings_.interpolation) + step, 3));
    }
}

std::vector<std::string> SetupMenu::lines() const
{
    const std::string values[lineCount] = {
        outputs_[settings_.output].label,
        rateText(settings_.rate),
        interpolationNames[static_cast<int>(settings_.interpolation)],
    };
    const char* const names[lineCount] = {"Output        ", "Mixing rate   ", "Interpolation "};
    std::vector<std::string> lines = {"", "  velk sound set-up", ""};
    for (int i = 0; i < lineCount; ++i)
        lines.push_back(std::string(i == line_ ? "  > " : "    ") + names[i] + "< " + values[i] + " >");
    lines.push_back("");
    lines.push_back("  Up/Down: choose a line   Left/Right: change it   Enter: start   Esc: quit");
    return lines;
}

bool runSetupDialogue(const std::vector<AudioOutput>& outputs, SoundSettings& settings)
{
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || !takeTerminal()) {
        releaseTerminal();
        std::fprintf(stderr, "velk: no terminal for the sound set-up; playing through %s\n",
                     outputs[settings.output].label.c_str());
        return true;
    }
    SetupMenu menu(outputs, settings);
    while (menu.state() == SetupMenu::State::open) {
        draw(menu);
        menu.press(readMenuKey());
    }
    releaseTerminal();
    settings = menu.settings();
    return menu.state() == SetupMenu::State::confirmed;
}

}  // namespace platform
