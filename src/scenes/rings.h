// The third scene: concentric rings that tighten with the song row, then a four-fold symmetric
// picture displaced through the rings, pulsing with the beat.
#pragma once

#include <cstdint>

constexpr int ringPictureCount = 6;
constexpr int ringTableSize = 256;
// The phase-2 window: screen rows 20..179, columns 40..279.
constexpr int ringsWindowTop = 20;
constexpr int ringsWindowLeft = 40;
constexpr int ringsWindowHeight = 160;
constexpr int ringsWindowWidth = 240;

// floor(39 sine) and floor(19 cosine) over one turn of 256 entries.
void ringsBuildTables(int8_t* sinTable, int8_t* cosTable);
// The ring spacing of picture k, a single-precision value.
float ringFactor(int k);
// The six 320x200 ring pictures, values 0..15, one after the other.
void ringsBuildPictures(uint8_t* pictures);
// The top-left quadrant of the 320x200 picture mirrored into the other three.
void ringsMakeSymmetric(uint8_t* picture);
// Phase 1: the ring picture for a song row; rows 0..3 keep the previous one.
int32_t ringPictureForRow(uint32_t row, int32_t previous);
// Phase 2, one refresh: time moves on, the level steps to tighter rings every other refresh, and
// on the exact beat row the level falls back to 0 and the beat row moves on by 4.
void ringsUpdate(int32_t& ringTime, int32_t& ringLevel, int32_t& nextBeatRow, uint32_t row);
// The phase-2 window of target: picture displaced through ring picture rings at time ringTime.
void ringsDrawWindow(uint8_t* target, const uint8_t* rings, const uint8_t* picture, const int8_t* sinTable,
                     const int8_t* cosTable, int32_t ringTime);

// Loading: tables, ring pictures, the picture made symmetric and its palette; no colour register written.
void ringsPrepare();
// Rings by song row until position 5, then the displaced picture until position 7 or Esc; then released.
void ringsRun();
void ringsRelease();

// For tests: whether any of the scene's buffers is held.
bool ringsHoldsBuffers();
