#include "platform/host/host.h"
#include "platform/host/windows/console.h"

#include <cstdlib>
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

// A console that only velk uses: Windows opened it for a double-click and closes it with velk,
// where a command line's console is shared and stays.
HANDLE ownConsole()
{
    DWORD processes[2];
    const HANDLE console = consoleOf(stdout) ? consoleOf(stdout) : consoleOf(stderr);
    return console && GetConsoleProcessList(processes, 2) == 1 ? console : nullptr;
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

void (*endCleanUp)() = nullptr;

// Runs on a thread of its own while the program goes on: the cleaning up, then the end.
BOOL WINAPI endByConsole(DWORD event)
{
    int signal = 0;
    switch (event) {
    case CTRL_C_EVENT: signal = 2; break;
    case CTRL_BREAK_EVENT: signal = 3; break;
    case CTRL_CLOSE_EVENT: signal = 1; break;
    default: signal = 15; break;  // log-off, shut-down
    }
    if (endCleanUp)
        endCleanUp();
    ExitProcess(static_cast<UINT>(128 + signal));
}

}  // namespace

std::FILE* createNewFile(const std::string& path, const std::string&, bool& exists)
{
    // CREATE_NEW fails on any name that is there, a link included. Shared: another program
    // (ffmpeg) may write it by name before it is put in place.
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    exists = handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
    } else if (std::FILE* file = _fdopen(fd, "wb")) {
        return file;
    } else {
        _close(fd);
    }
    DeleteFileW(wide(path).c_str());
    return nullptr;
}

bool createPrivateDirectory(const std::string& path, bool& exists)
{
    const bool made = CreateDirectoryW(wide(path).c_str(), nullptr);
    exists = !made && GetLastError() == ERROR_ALREADY_EXISTS;
    return made;
}

bool linkMayBeFollowed(const std::string&) { return true; }  // no directory here is shared the sticky way

void removeNow(const char* path, bool directory)
{
    if (directory)
        RemoveDirectoryW(wide(path).c_str());
    else
        DeleteFileW(wide(path).c_str());
}

void onEndSignals(void (*cleanUp)())
{
    endCleanUp = cleanUp;
    SetConsoleCtrlHandler(endByConsole, TRUE);
}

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

std::filesystem::path filePath(const std::string& text) { return wide(text); }

std::string pathText(const std::filesystem::path& path) { return narrow(path.wstring()); }

bool isTerminal(std::FILE* stream) { return consoleOf(stream) != nullptr; }

bool startedFromTerminal() { return consoleOf(stdin) && consoleOf(stderr) && !ownConsole(); }

bool terminalWantsUtf8(std::FILE* stream)
{
    if (!consoleOf(stream))
        return false;
    if (const HANDLE console = ownConsole()) {
        std::fflush(stream);
        clearConsole(console);
        SetConsoleCursorPosition(console, {0, 0});
    }
    SetConsoleOutputCP(437);
    return false;
}

void binaryOutput(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

void holdOwnConsole()
{
    static bool held = false;
    if (held || !ownConsole())
        return;
    held = true;
    std::fflush(stderr);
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

void holdOwnConsoleAtExit() { std::atexit(holdOwnConsole); }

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

void clearConsole(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info))
        return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written;
    FillConsoleOutputCharacterW(console, L' ', cells, {0, 0}, &written);
    FillConsoleOutputAttribute(console, info.wAttributes, cells, {0, 0}, &written);
}

}  // namespace platform
