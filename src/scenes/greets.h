// The ninth scene: a vertical colour gradient rippled by a height field that moving blobs keep
// stirring, smoothed as a whole, with fifteen small greetings shown one per beat in the corner.
#pragma once

#include <cstdint>

constexpr int greetsShiftTableSize = 1000;
// "greets.pcx": 164 rows of 78 bytes; greeting g (of 15) is its rows 11 g .. 11 g + 9.
constexpr int greetsPictureWidth = 78;
constexpr int greetsPictureHeight = 164;
constexpr int greetsPictureBytes = greetsPictureWidth * greetsPictureHeight;
constexpr int greetCount = 15;

// Vertical offset by field value: floor of 0.04 i cos(pi i / 100), term by term in double.
void greetsBuildShiftTable(int32_t* shiftTable);
// Colour registers 0..199: a ramp up over 0..66, down over 67..133 and up again over 133..199.
void greetsSetRamp();
// Row y of the 320x200 frame in colour y.
void greetsFillBackground(uint8_t* frame);
// The 20 blobs at time t, 121 random values of 750..999 each, drawn blob by blob, row by row.
void greetsStamp(int32_t* field, int32_t t);
// Rows 1..198, columns 1..318 of the field: each value the mean of its four neighbours, in place.
void greetsSmoothField(int32_t* field);
// Rows 1..198 of the gradient, each pixel moved as a vertical run by its field value's offset.
void greetsRender(uint8_t* frame, const int32_t* field, const int32_t* shiftTable);
// One pass: stamping, field smoothing, rendering into frame.
void greetsDraw(uint8_t* frame, int32_t* field, const int32_t* shiftTable, int32_t t);
// Rows 1..198 of frame, as one line of bytes: each the mean of its four neighbours, in place.
void greetsSmoothFrame(uint8_t* frame);
// The ink of greeting greetIndex in colours 0..9, when it is one of the fifteen and the song row
// is not the last of its beat.
void greetsOverlay(uint8_t* frame, const uint8_t* picture, int32_t greetIndex, uint32_t row);
// One refresh: time moves on, and on the exact beat row the next greeting comes.
void greetsUpdate(int32_t& greetsTime, int32_t& nextBeatRow, int32_t& greetIndex, uint32_t row);

// Loading: the offset table and the greetings picture; no colour register written.
void greetsPrepare();
// Ramp and gradient, then the rippling until song position 19 or Esc; frees what the scene holds.
void greetsRun();

// For tests: whether any of the scene's buffers is held.
bool greetsHoldsBuffers();
