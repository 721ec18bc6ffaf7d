/*
 * Takes key codes from the platform only while one is waiting, and latches code 27 in a global
 * flag.
 */
#include "common/escape.h"

#include "platform/platform.h"

uint8_t escapeRequested = 0;

namespace {
void readOneKey()
{
    if (platform::machine().readKey() == 27)
        escapeRequested = 1;
}
}  // namespace

void pollEscape()
{
    if (platform::machine().keyWaiting())
        readOneKey();
}

void drainKeys()
{
    while (platform::machine().keyWaiting())
        readOneKey();
}
