// Text from data files (names in an archive, paths) made safe to print on a terminal: control
// characters become \xNN escapes, so that a name cannot move the cursor, retitle the window or
// clear the screen.
#pragma once

#include <string>

std::string printable(const std::string& text);
