// The last scene: the picture left on screen is cleared to colour 0 along diagonal stripes that
// widen by a pixel per refresh, once the song reaches row 32.
#pragma once

#include <cstdint>

// Pass n clears every 29th byte from offset n; passes 28 down to 0 clear the whole screen.
constexpr int dissolveStride = 29;
constexpr int dissolvePasses = 29;
constexpr uint32_t dissolveStartRow = 32;

// One pass: the bytes of target whose offset leaves the remainder offset modulo 29 become 0.
void dissolvePass(uint8_t* target, int offset);

// Waits for row 32 of whatever pattern plays, then one pass per refresh; no key is read.
void dissolveRun();
