// The first scene: smoke columns that fall and sharpen, then a picture revealed through a
// wobbling window while song position 1 plays.
#pragma once

#include <cstdint>

// A tile is 64 rows of 45 bytes; a blur frame holds the seven tiles; 64 frames, 0 the sharp cut.
constexpr int smokeTileWidth = 45;
constexpr int smokeTileHeight = 64;
constexpr int smokeTileBytes = smokeTileWidth * smokeTileHeight;
constexpr int smokeTileCount = 7;
constexpr int smokeFrameBytes = smokeTileCount * smokeTileBytes;
constexpr int smokeFrameCount = 64;
constexpr int smokeFramesBytes = smokeFrameCount * smokeFrameBytes;
// Steps a column takes from above the screen to near its bottom.
constexpr int smokeSteps = 256;

// Refreshes that song position 1 lasted, measured by the reveal; the lens scene's first beat estimate.
extern int32_t revealFrames;

// Frame 0 of the zero-filled frames: seven 33x57 blocks of the 320x200 picture, one per tile.
void smokeCutTiles(const uint8_t* picture, uint8_t* frames);
// Frames 1..63, each the eight-neighbour average of the one before, and the two step tables:
// rowTable (256 top rows) and frameTable (256 blur frames, 1..63).
void smokeBuildFrames(uint8_t* frames, int32_t* rowTable, uint8_t* frameTable);
// Tile slot of blur frame frame, first row at screen row top, into column slot slot of target;
// rows outside the screen are skipped.
void drawSmokeTile(uint8_t* target, const uint8_t* frames, int32_t top, int32_t slot, int32_t frame);
// One phase-1 frame: every column whose step lies in 0..255.
void drawSmokeColumns(uint8_t* target, const uint8_t* frames, const int32_t* rowTable,
                      const uint8_t* frameTable, const int32_t* columnStep);
// One phase-2 frame: the 320x200 picture through a window of half height revealSize, rows wobbling
// with phase revealSize.
void drawReveal(uint8_t* target, const uint8_t* picture, int32_t revealSize);

// Loading: tiles, blur frames, step tables, then the palette of "smokir.pcx" into the colour registers.
void smokePrepare();
// Both phases, until song position 2 or Esc; then everything is released.
void smokeRun();
void smokeRelease();

// For tests: whether any of the scene's buffers is held.
bool smokeHoldsBuffers();
