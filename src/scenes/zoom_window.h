// The second scene: a window in a fixed background shows a large picture zoomed out step by step,
// its rows circling; fixed song rows of positions 2 and 3 throw the zoom back.
#pragma once

#include <cstdint>

constexpr int zoomPictureWidth = 640;
constexpr int zoomPictureHeight = 460;
constexpr int zoomPictureBytes = zoomPictureWidth * zoomPictureHeight;
constexpr int zoomTableSize = 64;
// The window: screen rows 72..161, columns 115..240.
constexpr int zoomWindowTop = 72;
constexpr int zoomWindowLeft = 115;
constexpr int zoomWindowHeight = 90;
constexpr int zoomWindowWidth = 126;

// The row and column offsets 0..10 by phase, 64 entries each.
void zoomBuildTables(uint8_t* sinTable, uint8_t* cosTable);
// One refresh: the wave phase moves on, the zoom climbs to at most 100, then the song rules
// (against the position and row last read) may throw it back.
void zoomUpdate(int32_t& wavePhase, int32_t& zoomLevel, uint32_t position, uint32_t row);
// The window of target, drawn from the 640x460 picture; zoomLevel lies in 0..100.
void zoomDrawWindow(uint8_t* target, const uint8_t* picture, const uint8_t* sinTable,
                    const uint8_t* cosTable, int32_t wavePhase, int32_t zoomLevel);

// Loading: both pictures, the tables and the palette; the colour registers are left alone.
void zoomWindowPrepare();
// Palette and background once, then the window until song position 4 or Esc; then released.
void zoomWindowRun();
void zoomWindowRelease();

// For tests: whether any of the scene's buffers is held.
bool zoomWindowHoldsBuffers();
