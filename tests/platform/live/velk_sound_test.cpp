// The real velk program, run as a user would, for what only the whole process shows: the kit's
// error report, the set-up dialogue on a terminal, the refresh warning answered in the window.
// Runs under Xvfb with SDL's dummy audio driver; keys reach the window through xdotool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fixtures/expected_texts.h"
#include "fixtures/fixture_song.h"
#include "fifo_reader.h"

namespace {

using namespace std::chrono_literals;
constexpr auto patience = 60s;  // generous: a loaded 2-core machine may be slow to start SDL

struct Options {
    std::vector<std::string> arguments;
    std::vector<std::string> environment = {"SDL_AUDIODRIVER=dummy", "VELK_CLOCK=steady"};
    bool terminal = false;  // standard input and output on a pseudo-terminal
};

// One velk process in the current directory, with its output collected as it comes.
class Velk {
public:
    explicit Velk(const Options& options)
    {
        int outPipe[2], errPipe[2];
        if (pipe(errPipe) != 0)
            throw std::runtime_error("pipe");
        if (options.terminal) {
            if (openpty(&out_, &terminal_, nullptr, nullptr, nullptr) != 0)
                throw std::runtime_error("openpty");
            tcgetattr(terminal_, &modesBefore_);
        } else if (pipe(outPipe) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = fork();
        if (pid_ == 0) {
            if (options.terminal) {
                setsid();
                ioctl(terminal_, TIOCSCTTY, 0);
                dup2(terminal_, STDIN_FILENO);
                dup2(terminal_, STDOUT_FILENO);
            } else {
                dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
                dup2(outPipe[1], STDOUT_FILENO);
            }
            dup2(errPipe[1], STDERR_FILENO);
            for (const std::string& variable : options.environment)
                putenv(const_cast<char*>(variable.c_str()));
            std::vector<char*> argv = {const_cast<char*>(VELK_BINARY)};
            for (const std::string& argument : options.arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(VELK_BINARY, argv.data());
            _exit(127);
        }
        if (!options.terminal) {
            out_ = outPipe[0];
            close(outPipe[1]);
        }
        err_ = errPipe[0];
        close(errPipe[1]);
    }

    ~Velk()
    {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {out_, err_, terminal_})
            if (fd >= 0)
                close(fd);
    }

    // Collects output until text has appeared on standard output; false if velk ends first.
    bool waitForOutput(const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (out.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !collect(100))
                return out.find(text) != std::string::npos;
        }
        return true;
    }

    void type(const std::string& keys) { ASSERT_EQ(write(out_, keys.data(), keys.size()), ssize_t(keys.size())); }

    // Presses a key in this velk's own window (found by its process, so never a window of an
    // earlier case's velk that the server has not destroyed yet); false if none could take it.
    bool pressKey(const char* key, int seconds)
    {
        const std::string command = "timeout " + std::to_string(seconds) + " xdotool search --sync --all --pid " +
                                    std::to_string(pid_) + " --name velk windowfocus --sync key " + key +
                                    " > /dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Presses a key in velk's window, once it has one, trying again while the window comes up.
    // A key that ends velk may take the window away while xdotool still works on it, so that
    // xdotool reports a failure: velk having ended counts as taken, and its status tells the rest.
    void pressInWindow(const char* key)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        bool pressed = false;
        while (!pressed && !ended() && std::chrono::steady_clock::now() < end)
            pressed = pressKey(key, 20);
        ASSERT_TRUE(pressed || ended()) << "no velk window took " << key;
    }

    // Presses Esc in the window until velk has ended (at once if it already has): its exit
    // status, or 128 + the signal that ended it.
    int endShow()
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!ended() && std::chrono::steady_clock::now() < end) {
            pressKey("Escape", 5);
            collect(200);
        }
        return finish();
    }

    void signal(int number) { kill(pid_, number); }

    // Holds up what velk writes on its terminal, as Ctrl+S or a suspended terminal would.
    void suspendTerminal() { tcflow(terminal_, TCOOFF); }

    // Presses a key in velk's window until it has none any more (the key that closes it may be
    // reported as not taken, its window gone while xdotool worked on it); false if it still has
    // one after the patience.
    bool pressUntilNoWindow(const char* key)
    {
        const std::string command = "xdotool search --all --pid " + std::to_string(pid_) + " --name velk > /dev/null 2>&1";
        const auto end = std::chrono::steady_clock::now() + patience;
        while (std::system(command.c_str()) == 0) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pressKey(key, 5);
            collect(100);
        }
        return true;
    }

    // Whether velk ended by a signal's default action rather than by exiting.
    bool killed() const { return killed_; }

    // Collects output until text has appeared on standard error; false if velk ends first.
    bool waitForError(const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (err.find(text) == std::string::npos && std::chrono::steady_clock::now() < end && collect(100)) {
        }
        return err.find(text) != std::string::npos;
    }

    int finish()
    {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!ended() && std::chrono::steady_clock::now() < end)
            collect(100);
        while (collect(0)) {
        }
        return status_;
    }

    // The terminal's modes now match those before velk ran.
    bool terminalRestored() const
    {
        struct termios now;
        tcgetattr(terminal_, &now);
        return now.c_lflag == modesBefore_.c_lflag && now.c_iflag == modesBefore_.c_iflag &&
               now.c_oflag == modesBefore_.c_oflag && now.c_cc[VMIN] == modesBefore_.c_cc[VMIN];
    }

    std::string out, err;

private:
    bool ended()
    {
        if (status_ >= 0)
            return true;
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) != pid_)
            return false;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        killed_ = WIFSIGNALED(raw);
        return true;
    }

    // Reads what is waiting, up to milliseconds; false once velk has ended and nothing is left.
    bool collect(int milliseconds)
    {
        struct pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        bool got = false;
        if (poll(fds, 2, milliseconds) > 0) {
            char block[4096];
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                const ssize_t n = read(fds[i].fd, block, sizeof block);
                if (n > 0) {
                    (i == 0 ? out : err).append(block, static_cast<size_t>(n));
                    got = true;
                }
            }
        }
        return got || !ended();
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1, terminal_ = -1;
    int status_ = -1;
    bool killed_ = false;
    struct termios modesBefore_ = {};
};

const char* const dialogueTitle = "velk sound set-up";
const char* const noTerminalNote = "velk: no terminal for the sound set-up";
const char* const screenGivenBack = "\033[?25h\033[?1049l";

TEST(VelkSound, AMissingOrInvalidModuleEndsWithTheKitsReportAlone)
{
    struct Case {
        const char* content;  // nullptr: no velk.s3m
        const char* report;
    } cases[] = {
        {nullptr, "Sound Error: File does not exist\n"},
        {"MThd: some other kind of file, not a module at all, long enough to look at", "Sound Error: Invalid module file\n"},
    };
    for (const Case& c : cases) {
        FixtureDirectory directory;
        if (c.content) {
            std::FILE* file = std::fopen("velk.s3m", "w");
            std::fputs(c.content, file);
            std::fclose(file);
        }
        Velk velk({});
        EXPECT_EQ(velk.finish(), 255);
        EXPECT_EQ(velk.err, c.report);
        EXPECT_EQ(velk.out, "");
    }
}

TEST(VelkSound, ADataDirectoryWithoutTheSongIsNamedBeforeTheKitsReport)
{
    FixtureDirectory directory;
    Velk velk({{"--data", "/nonexistent"}});
    EXPECT_EQ(velk.finish(), 255);
    EXPECT_EQ(velk.err, "velk: /nonexistent/velk.s3m: no such file (--data /nonexistent)\nSound Error: File does not exist\n");
}

TEST(VelkSound, TheDialogueComesWithAnArgumentOrWhenNoOutputOpens)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* driver;
        bool dialogue;
    } cases[] = {
        {{}, "SDL_AUDIODRIVER=dummy", false},
        {{"-s"}, "SDL_AUDIODRIVER=dummy", true},
        {{"a", "b"}, "SDL_AUDIODRIVER=dummy", true},
        {{}, "SDL_AUDIODRIVER=no-such-driver", true},
    };
    for (const Case& c : cases) {
        FixtureDirectory directory;
        writeFixture(fixtureSong());
        // Standard input is not a terminal: the dialogue is passed with the detected output.
        Velk velk({c.arguments, {c.driver, "VELK_CLOCK=steady"}});
        EXPECT_EQ(velk.endShow(), 0) << velk.err;
        EXPECT_EQ(velk.err.find(noTerminalNote) != std::string::npos, c.dialogue) << c.driver << " " << velk.err;
        // The dialogue that comes because no output opened says why, first.
        const bool noOutput = std::string(c.driver) == "SDL_AUDIODRIVER=no-such-driver";
        EXPECT_EQ(velk.err.rfind("velk: the default sound output did not open (", 0) == 0, noOutput) << velk.err;
    }
}

TEST(VelkSound, TheDialogueOnATerminalCancelsWithEscAndLeavesTheTerminalAsItWas)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong());
    Velk velk({{"-s"}, {"SDL_AUDIODRIVER=dummy", "VELK_CLOCK=steady"}, true});
    ASSERT_TRUE(velk.waitForOutput(dialogueTitle)) << velk.out << velk.err;
    EXPECT_TRUE(velk.waitForOutput("< dummy: default output >")) << velk.out;
    velk.type("\033");
    EXPECT_EQ(velk.finish(), 255);
    EXPECT_EQ(velk.err, "");
    EXPECT_TRUE(velk.terminalRestored());
    EXPECT_EQ(velk.out.substr(velk.out.size() - std::string(screenGivenBack).size()), screenGivenBack);
}

constexpr int endSignals[] = {SIGINT, SIGTERM, SIGHUP};

TEST(VelkSound, ASignalDuringTheDialogueStillLeavesTheTerminalAsItWas)
{
    for (const int number : endSignals) {
        SCOPED_TRACE(number);
        FixtureDirectory directory;
        Velk velk({{"-s"}, {"SDL_AUDIODRIVER=dummy", "VELK_CLOCK=steady"}, true});
        ASSERT_TRUE(velk.waitForOutput(dialogueTitle));
        velk.signal(number);
        EXPECT_EQ(velk.finish(), 128 + number);
        EXPECT_FALSE(velk.killed());
        EXPECT_TRUE(velk.terminalRestored());
        EXPECT_NE(velk.out.find(screenGivenBack), std::string::npos);
    }
}

// Ctrl+C, SIGTERM or SIGHUP while the show runs: velk lets go of the window and the audio and
// exits with status 128 + the signal's number, nothing on standard error, the terminal as it was.
TEST(VelkSound, ASignalDuringTheShowEndsItCleanlyWithItsStatus)
{
    for (const int number : endSignals) {
        SCOPED_TRACE(number);
        FixtureDirectory directory;
        writeFixture(fixtureSong());
        Velk velk({{}, {"SDL_AUDIODRIVER=dummy", "VELK_CLOCK=steady"}, true});
        velk.pressInWindow("shift");
        std::this_thread::sleep_for(1s);  // loading or the show: either ends the same way
        velk.signal(number);
        EXPECT_EQ(velk.finish(), 128 + number);
        EXPECT_FALSE(velk.killed());
        EXPECT_EQ(velk.err, "");
        EXPECT_TRUE(velk.terminalRestored());
    }
}

// A signal once the window has gone, while the end screen waits on a suspended terminal: nothing
// is left to let go, so velk ends at once with the signal's status, not after the grace the
// watcher gives a main thread that holds the window.
TEST(VelkSound, ASignalWhileTheEndScreenIsHeldUpEndsAtOnce)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong());
    Velk velk({{}, {"SDL_AUDIODRIVER=dummy", "VELK_CLOCK=steady"}, true});
    velk.pressInWindow("shift");
    velk.suspendTerminal();
    ASSERT_TRUE(velk.pressUntilNoWindow("Escape"));
    velk.signal(SIGTERM);
    EXPECT_EQ(velk.finish(), 128 + SIGTERM);
    EXPECT_EQ(velk.err, "");
}

// SDL's disk driver writing into a FIFO whose reader goes away after two seconds of samples (the
// driver's next write fails; no SIGPIPE kills velk) or stops reading with its end open (the
// driver's write blocks, and the device cannot be closed): one line says so, and the show goes
// on on the timer: it still reads Esc in its scenes, which only happens between refreshes. Esc
// ends it with status 0 and nothing more on standard error, the stuck audio thread still there.
TEST(VelkSound, AnOutputThatGoesAwayLeavesTheShowGoingOnWithOneLine)
{
    for (const bool keepsItOpen : {false, true}) {
        SCOPED_TRACE(keepsItOpen ? "the reader stops reading" : "the reader goes away");
        FixtureDirectory directory;
        writeFixture(fixtureSong());
        ASSERT_EQ(mkfifo("audio", 0600), 0);
        std::atomic<bool> ended{false};
        std::thread reader([&] { readFifo("audio", 2 * 44100 * 4, [&] { return !keepsItOpen || ended; }); });
        Velk velk({{}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=audio", "VELK_CLOCK=steady"}});
        const char* const lost = "velk: the sound output is gone; the show goes on without sound\n";
        EXPECT_TRUE(velk.waitForError(lost)) << velk.err;
        EXPECT_EQ(velk.endShow(), 0);
        ended = true;
        reader.join();
        EXPECT_EQ(velk.err, lost);
        EXPECT_EQ(velk.out.rfind("                  E S C   EXIT    ", 0), 0u) << velk.out;
    }
}

TEST(VelkSound, TheDialogueConfirmsWithEnterAndTheShowPlays)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong());
    Velk velk({{"-s"}, {"SDL_AUDIODRIVER=dummy", "VELK_CLOCK=steady"}, true});
    ASSERT_TRUE(velk.waitForOutput(dialogueTitle));
    velk.type("\033[B");  // down to the mixing rate
    ASSERT_TRUE(velk.waitForOutput("> Mixing rate"));
    velk.type("\033[C");  // 48,000 Hz
    ASSERT_TRUE(velk.waitForOutput("< 48,000 Hz >"));
    velk.type("\r");
    EXPECT_EQ(velk.endShow(), 0) << velk.err;
    EXPECT_TRUE(velk.terminalRestored());
}

TEST(VelkSound, TheRefreshWarningEndsWithEscAndGoesOnWithAnotherKey)
{
    struct Case {
        const char* key;
        int status;
    } cases[] = {{"Escape", 255}, {"Return", 0}};
    for (const Case& c : cases) {
        FixtureDirectory directory;
        writeFixture(fixtureSong());
        Velk velk({{}, {"SDL_AUDIODRIVER=dummy", "VELK_CLOCK=unsteady"}});
        ASSERT_TRUE(velk.waitForOutput(refreshWarning)) << velk.out << velk.err;
        velk.pressInWindow(c.key);
        EXPECT_EQ(c.status == 255 ? velk.finish() : velk.endShow(), c.status) << c.key;
        EXPECT_EQ(velk.out.substr(0, std::string(refreshWarning).size()), refreshWarning);
        EXPECT_EQ(velk.err, "");
    }
}

}  // namespace
