#include "platform/live/setup_terminal.h"
#include "platform/host/windows/console.h"

#include <cstdlib>
#include <windows.h>

namespace platform {

namespace {

// The console as it was found, put back on every way out.
HANDLE input = INVALID_HANDLE_VALUE;
HANDLE shown = INVALID_HANDLE_VALUE;  // the screen buffer the user had
HANDLE screen = INVALID_HANDLE_VALUE;  // ours, shown while the dialogue runs
DWORD savedInputMode = 0;

void restoreConsole()
{
    if (screen == INVALID_HANDLE_VALUE)
        return;
    SetConsoleActiveScreenBuffer(shown);
    SetConsoleMode(input, savedInputMode);
    CloseHandle(screen);
    screen = INVALID_HANDLE_VALUE;
}

// Runs before the show's own handler (the last one added runs first), which then ends the
// process with the status for the event.
BOOL WINAPI restoreOnEvent(DWORD)
{
    restoreConsole();
    return FALSE;
}

}  // namespace

bool takeTerminal()
{
    input = GetStdHandle(STD_INPUT_HANDLE);
    shown = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD outputMode;
    if (!GetConsoleMode(input, &savedInputMode) || !GetConsoleMode(shown, &outputMode))
        return false;
    static const bool registered = std::atexit([] { restoreConsole(); }) == 0 &&
                                   SetConsoleCtrlHandler(restoreOnEvent, TRUE);
    if (!registered)
        return false;
    screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, 0, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return false;
    // Keys one at a time, no echo; Ctrl+C still comes as the console's event.
    if (!SetConsoleMode(input, ENABLE_PROCESSED_INPUT) || !SetConsoleActiveScreenBuffer(screen)) {
        restoreConsole();
        return false;
    }
    CONSOLE_CURSOR_INFO cursor = {1, FALSE};
    SetConsoleCursorInfo(screen, &cursor);
    return true;
}

void releaseTerminal() { restoreConsole(); }

SetupMenu::Key readMenuKey()
{
    using Key = SetupMenu::Key;
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0)
            return Key::escape;  // input closed: nobody is left to confirm
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
            continue;
        switch (record.Event.KeyEvent.wVirtualKeyCode) {
        case VK_UP: return Key::up;
        case VK_DOWN: return Key::down;
        case VK_LEFT: return Key::left;
        case VK_RIGHT: return Key::right;
        case VK_RETURN: return Key::enter;
        case VK_ESCAPE: return Key::escape;
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU: continue;  // a modifier alone is no key press yet
        default: return Key::other;
        }
    }
}

void drawMenu(const std::vector<std::string>& lines)
{
    clearConsole(screen);
    DWORD written;
    SHORT row = 0;
    for (const std::string& line : lines) {
        // The lines are UTF-8 (device names may not be ASCII).
        const int length = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring text(static_cast<size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), length);
        WriteConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), {0, row++}, &written);
    }
}

}  // namespace platform
