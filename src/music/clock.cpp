/*
 * Ties the show's timing to the display refresh: the timer's thread adds to one atomic count, and
 * the scenes read it to wait or to catch up.
 */
#include "music/clock.h"

#include "display/display.h"
#include "music/soundkit.h"
#include "platform/platform.h"

std::atomic<uint32_t> frameCount{0};
uint32_t lastFrame = 0;
int32_t elapsedFrames = 0;
uint32_t songPosition = 0;
uint32_t songRow = 0;

void frameTick() { frameCount.fetch_add(1); }

void waitFrame()
{
    // Read before presenting, so that a refresh arriving during presentScreen already differs from
    // seen.
    const uint32_t seen = frameCount.load();
    presentScreen();
    platform::machine().waitRefresh(frameCount, seen);
}

void updateSongStatus()
{
    platform::SoundKit::Status status{};
    if (const int code = platform::machine().soundKit().status(status))
        soundKitFailure(code);
    songPosition = status.position;
    songRow = status.row;
}

bool takeBeat(int32_t& nextBeatRow, uint32_t row, int32_t step)
{
    if (row != static_cast<uint32_t>(nextBeatRow))
        return false;
    // With step 4, beat row 60 leads to 64 % 64 = 0.
    nextBeatRow = (nextBeatRow + step) % 64;
    return true;
}

void resetClock()
{
    frameCount = 0;
    lastFrame = 0;
    elapsedFrames = 0;
    songPosition = 0;
    songRow = 0;
}
