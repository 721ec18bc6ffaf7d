// The frame clock (one count per display refresh) and the song status every scene reads.
#pragma once

#include <atomic>
#include <cstdint>

// Refreshes since the refresh timer started; written by frameTick only, from the clock's thread.
extern std::atomic<uint32_t> frameCount;
// Shared by every scene's catch-up step; kept from one scene to the next.
extern uint32_t lastFrame;
extern int32_t elapsedFrames;
// Position (order-list index) and row of the row the listener hears, as last copied.
extern uint32_t songPosition;
extern uint32_t songRow;

// The refresh timer's callback: adds 1 to frameCount and does nothing else.
void frameTick();
// Returns right after the next frameTick; sleeps meanwhile.
void waitFrame();
// Copies a consistent (position, row) pair from the sound kit; a kit failure ends the process.
void updateSongStatus();

// The catch-up step: one reading of frameCount, then the per-refresh update once for every
// refresh since the previous step (not at all when none has passed).
template <class Update>
void catchUp(Update&& perRefresh)
{
    const uint32_t now = frameCount.load();
    elapsedFrames = static_cast<int32_t>(now - lastFrame);
    lastFrame = now;
    for (; elapsedFrames > 0; --elapsedFrames)
        perRefresh();
}

// The beat tracking several scenes share: true when row is exactly the beat row, which then moves
// on by step, modulo 64. A beat row that no pass sees is missed until the song comes back to it.
bool takeBeat(int32_t& nextBeatRow, uint32_t row, int32_t step = 4);

// Back to the program-start state, for tests.
void resetClock();
