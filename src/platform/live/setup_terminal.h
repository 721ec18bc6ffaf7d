// The terminal the set-up dialogue draws on and reads keys from: setup_terminal.cpp (a POSIX
// terminal, escape sequences) or windows/setup_console.cpp (the console API).
#pragma once

#include <string>
#include <vector>

#include "platform/live/setup_dialogue.h"

namespace platform {

// Takes the terminal: a screen of its own, the cursor hidden, keys read one at a time; false
// when standard input and output are not both a terminal or it cannot be taken. From then on
// the terminal is put back on every way out (signals and exit included).
bool takeTerminal();
// Puts it back as it was found; harmless when it was not taken.
void releaseTerminal();
// The next key; Esc when input has ended.
SetupMenu::Key readMenuKey();
// Clears the screen and shows the lines.
void drawMenu(const std::vector<std::string>& lines);

}  // namespace platform
