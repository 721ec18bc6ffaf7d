#include "platform/host/host.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

namespace {

// The programs run with UTF-8 as their code page (their manifest says so): every narrow string
// they hold is UTF-8.
std::wstring wide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

std::string narrow(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr,
                        nullptr);
    return result;
}

HANDLE consoleOf(std::FILE* stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// One word of a command line as the C runtime's argument parser reads it back: in quotes, a
// quote escaped, and backslashes doubled where a quote follows them.
std::wstring commandWord(const std::wstring& word)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

class WindowsChild : public ChildProcess {
public:
    WindowsChild(HANDLE process, std::FILE* input) : process_(process), input_(input) {}
    ~WindowsChild() override { finish(); }

    std::FILE* input() override { return input_; }

    int finish() override
    {
        if (input_)
            std::fclose(input_);
        input_ = nullptr;
        if (!process_)
            return status_;
        WaitForSingleObject(process_, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(process_, &code);
        CloseHandle(process_);
        process_ = nullptr;
        status_ = static_cast<int>(code);
        return status_;
    }

private:
    HANDLE process_;
    std::FILE* input_;
    int status_ = -1;
};

// Starts words[0] (CreateProcess looks in the program's own directory, then on PATH) with the
// given standard input; the process handle, null when it did not start.
HANDLE spawn(const std::vector<std::string>& words, HANDLE input, bool& notFound)
{
    std::wstring line;
    for (const std::string& word : words)
        line += (line.empty() ? L"" : L" ") + commandWord(wide(word));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        const DWORD error = GetLastError();
        notFound = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return nullptr;
    }
    CloseHandle(started.hThread);
    return started.hProcess;
}

}  // namespace

std::string programPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return narrow(path);
        }
        path.resize(path.size() * 2);  // cut short: a longer buffer
    }
}

bool isTerminal(std::FILE* stream) { return consoleOf(stream) != nullptr; }

bool terminalWantsUtf8(std::FILE* stream)
{
    if (consoleOf(stream))
        SetConsoleOutputCP(437);
    return false;
}

void binaryOutput(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

void holdOwnConsole()
{
    DWORD processes[2];
    if (!consoleOf(stdout) || GetConsoleProcessList(processes, 2) != 1)
        return;  // no console, or one that a command line shares and keeps
    std::fputs("Press a key to close this window.", stdout);
    std::fflush(stdout);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    INPUT_RECORD record;
    DWORD got = 0;
    while (ReadConsoleInputW(input, &record, 1, &got) && got == 1)
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
}

int openNullDevice() { return _open("NUL", _O_WRONLY | _O_NOINHERIT); }

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& words, bool& notFound)
{
    notFound = false;
    // Only the reading end is inherited; ours stays with this process.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd;
    HANDLE writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return nullptr;
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    const HANDLE process = spawn(words, readEnd, notFound);
    CloseHandle(readEnd);
    if (!process) {
        CloseHandle(writeEnd);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    std::FILE* input = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    return std::make_unique<WindowsChild>(process, input);
}

int runProgram(const std::vector<std::string>& words)
{
    bool notFound = false;
    const HANDLE process = spawn(words, nullptr, notFound);
    return process ? WindowsChild(process, nullptr).finish() : -1;
}

}  // namespace platform
