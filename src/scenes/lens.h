// The fourth scene: a picture revealed as a band that widens with the song row, then a
// magnifying lens that sweeps over it and bounces on the beat; random rows blank each frame.
#pragma once

#include <cstdint>

// The lens square: 128 rows of 128 pixels, centre at (64, 64).
constexpr int lensSize = 128;
constexpr int lensArea = lensSize * lensSize;

// The beat tracking of the run, in refreshes counted from the scene's start.
struct LensBeat {
    int32_t beatLength;    // refreshes per beat, at least 1
    int32_t beatPhase;     // refreshes since the last beat, modulo beatLength
    int32_t lensTime;      // refreshes counted
    int32_t lastBeatTime;  // lensTime at the last beat
    int32_t nextBeatRow;   // the song row of the next beat
};

// For each lens pixel where mask is non-zero, the offset of the pixel it shows, relative to the
// lens's top-left corner in a 320-byte-wide picture; the other entries are left as they are.
void lensBuildTable(const uint8_t* mask, int32_t* table);
// The start of the beat tracking: a sixteenth of the reveal's refreshes (at least 1) per beat.
LensBeat lensBeatStart(int32_t revealFrames);
// One refresh: phase and time move on; on the exact beat row the beat is measured again and the
// beat row moves on by 4.
void lensUpdate(LensBeat& beat, uint32_t row);
// The whole picture into canvas, or before row 32 of position 8 only the band for the row.
void lensDrawBackground(uint8_t* canvas, const uint8_t* picture, uint32_t position, uint32_t row);
// The lens's left column at lensTime, 6..186: a slow sweep over 400 refreshes.
int32_t lensLeft(int32_t lensTime);
// The lens's top row, 4..72: 72 on the beat, 4 half a beat later.
int32_t lensTop(int32_t beatPhase, int32_t beatLength);
// The lens with its top-left corner at (left, top) into canvas, magnifying the picture below.
void lensDraw(uint8_t* canvas, const uint8_t* picture, const uint8_t* mask, const int32_t* table, int32_t left,
              int32_t top);
// The bits of a random value that keep a screen row: 7, then 3, then 1 as the song nears its end.
int32_t lensBlankMask(uint32_t position, uint32_t row);
// canvas to target row by row; a row whose next randomNext value has no bit of mask is colour 0.
void lensCopyBlanked(uint8_t* target, const uint8_t* canvas, int32_t mask);

// Loading: mask, picture, lens table and palette; no colour register written.
void lensPrepare();
// The band reveal, then the bouncing lens until song position 9 or Esc; then released.
void lensRun();
void lensRelease();

// For tests: whether any of the scene's buffers is held.
bool lensHoldsBuffers();
