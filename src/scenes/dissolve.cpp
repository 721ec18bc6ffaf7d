#include "scenes/dissolve.h"

#include "display/display.h"
#include "music/clock.h"

void dissolvePass(uint8_t* target, int offset)
{
    for (int i = offset; i < screenSize; i += dissolveStride)
        target[i] = 0;
}

void dissolveRun()
{
    updateSongStatus();
    while (songRow < dissolveStartRow) {
        updateSongStatus();
        waitFrame();
    }
    // No catch-up: a late pass makes the dissolve longer, never skips a stripe.
    for (int n = dissolvePasses - 1; n >= 0; --n) {
        waitFrame();
        dissolvePass(screen, n);
    }
}
