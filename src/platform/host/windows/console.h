// What the Windows host and the live back end's console set-up share of the console API.
#pragma once

#include <windows.h>

namespace platform {

// Blanks the whole screen buffer in its current colours; the cursor stays where it is.
void clearConsole(HANDLE console);

}  // namespace platform
