// The tenth scene: a small rendered animation shown at twice its size, the pixels in between
// filled with the palette colour nearest to the mean of two neighbours.
#pragma once

#include <cstdint>

#include "display/display.h"

// The animation as the drawing reads it: rows of 144 bytes, 90 of them.
constexpr int anim3dSourceWidth = 144;
constexpr int anim3dSourceHeight = 90;
constexpr int anim3dSourceBytes = anim3dSourceWidth * anim3dSourceHeight;
// The doubled picture: screen rows 10..187, columns 16..301.
constexpr int anim3dPictureTop = 10;
constexpr int anim3dPictureLeft = 16;
// One animation frame per this many refreshes.
constexpr int anim3dRefreshesPerFrame = 5;

// blendTable[a][b]: the palette index nearest to the mean of colours a and b.
using BlendRow = uint8_t[256];

// Entry [a][b] is the lowest palette index whose colour is nearest to the halved sum of colours
// a and b (components rounded down); table points to 256 rows.
void anim3dBuildBlendTable(const Palette& palette, BlendRow* table);
// The doubled picture of a 144x90 source into target; the source's last row and column are only
// blended in, nothing outside the picture is written.
void anim3dDrawPicture(uint8_t* target, const uint8_t* pixels, const BlendRow* table);

// Loading: "3d.scn" opened, frame 0 decoded, the blend table built from its palette.
void anim3dPrepare();
// The animation's palette, then a picture per refresh and a frame per five, until song position
// 22 row 31, the animation's next-to-last frame or Esc; then released.
void anim3dRun();
void anim3dRelease();

// For tests: whether any of the scene's buffers is held.
bool anim3dHoldsBuffers();
