// The sixth scene: a picture mapped through a polar table from two viewpoints that circle on
// their own paths, so two tunnels run through each other; the picture flows along them and turns,
// twice as fast while the song row is a multiple of 4.
#pragma once

#include <cstdint>

// 400 rows of 640 entries, each a distance byte and an angle byte; the field's centre is entry (320, 200).
constexpr int tunnelTableWidth = 640;
constexpr int tunnelTableHeight = 400;
constexpr int tunnelTableBytes = 2 * tunnelTableWidth * tunnelTableHeight;
// "tub.pcx": 256 rows of 256 texels.
constexpr int tunnelTextureBytes = 65536;

// Distance (9000 over the distance from the centre) and angle (1,024 steps a turn) of every entry.
void tunnelBuildTable(uint8_t* table);
// One 320x200 frame at time t: each pixel the texel at s + W1 - W2 (16 bits), W1 and W2 the table
// entries under it seen from the two viewpoints.
void tunnelDraw(uint8_t* frame, const uint8_t* table, const uint8_t* texture, int32_t t, uint16_t s);
// One refresh: the time moves on by 1, the scroll back by 255, or by 510 while row is a multiple of 4.
void tunnelUpdate(int32_t& tunnelTime, uint16_t& tunnelScroll, uint32_t row);

// Loading: the table, the picture and its palette; no colour register written.
void tunnelPrepare();
// Screen cleared and the picture's palette set, then the tunnels until song position 13 or Esc; then released.
void tunnelRun();
void tunnelRelease();

// For tests: whether any of the scene's buffers is held.
bool tunnelHoldsBuffers();
