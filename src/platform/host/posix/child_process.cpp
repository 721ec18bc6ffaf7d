// Programs started without a shell (ffmpeg for velk-render's video), through posix_spawnp, and
// the end signals that stop them.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/host.h"

extern char** environ;

namespace platform {

namespace {

// The programs running, for the end signals' handler to stop: 0 in a free slot.
constexpr int childSlots = 8;
std::atomic<pid_t> running[childSlots];

void remember(pid_t pid)
{
    for (std::atomic<pid_t>& slot : running) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, pid))
            return;
    }
}

void forget(pid_t pid)
{
    for (std::atomic<pid_t>& slot : running) {
        pid_t was = pid;
        slot.compare_exchange_strong(was, 0);
    }
}

void (*endCleanUp)() = nullptr;

void endBySignal(int signal)
{
    for (std::atomic<pid_t>& slot : running)
        if (const pid_t pid = slot.exchange(0); pid > 0) {
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    if (endCleanUp)
        endCleanUp();
    // Ended by the signal itself, as without the handler: the shell sees 128 + its number.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

class PosixChild : public ChildProcess {
public:
    PosixChild(pid_t pid, std::FILE* input) : pid_(pid), input_(input) {}
    ~PosixChild() override { finish(); }

    std::FILE* input() override { return input_; }

    int finish() override
    {
        if (input_)
            std::fclose(input_);
        input_ = nullptr;
        if (pid_ < 0)
            return status_;
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        forget(pid_);
        pid_ = -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }

private:
    pid_t pid_;
    std::FILE* input_;
    int status_ = -1;
};

// Starts words[0] with its standard input from inputFd (closed in the child otherwise).
pid_t spawn(const std::vector<std::string>& words, int inputFd, int otherFd, int& error)
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, inputFd);
        posix_spawn_file_actions_addclose(&actions, otherFd);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    pid_t pid = -1;
    error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0)
        remember(pid);
    return error == 0 ? pid : -1;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& words, bool& notFound)
{
    notFound = false;
    // A program that fails or ends early shows as a failed write, not as the end of ours.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    int error = 0;
    const pid_t pid = spawn(words, ends[0], ends[1], error);
    close(ends[0]);
    std::FILE* input = pid >= 0 ? fdopen(ends[1], "wb") : nullptr;
    if (!input) {
        close(ends[1]);
        notFound = error == ENOENT;
        return nullptr;
    }
    return std::make_unique<PosixChild>(pid, input);
}

int runProgram(const std::vector<std::string>& words)
{
    int error = 0;
    const pid_t pid = spawn(words, -1, -1, error);
    return pid < 0 ? -1 : PosixChild(pid, nullptr).finish();
}

void onEndSignals(void (*cleanUp)())
{
    endCleanUp = cleanUp;
    struct sigaction action = {};
    action.sa_handler = endBySignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    // One ignored from the start stays so: a program started in the background of a script, or
    // under nohup, is not for Ctrl+C or a hang-up to end.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction was;
        if (sigaction(signal, nullptr, &was) == 0 && was.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

}  // namespace platform
