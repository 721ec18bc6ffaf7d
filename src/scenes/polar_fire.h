// The fifth scene: fire burning outward from the screen centre. Two opposite angle columns of a
// polar texture take random sparks every frame and turn with time; the sparks are smoothed ring by
// ring outward and shown through a polar map; beats flash whole rings.
#pragma once

#include <cstdint>

#include "display/display.h"

// Two bytes per screen pixel: angle 0..255, then distance 0..128.
constexpr int polarMapBytes = 2 * screenSize;
// 256 distance rows of 256 angles.
constexpr int fireTextureBytes = 65536;

// The texture index (angle, distance) of every screen pixel around pixel (160, 100).
void buildPolarMap(uint8_t* map);
// One smoothing pass over distance rows 1..127: in place, word after word, carries included.
void fireSmooth(uint8_t* texture);
// One frame: sparks in columns phase and phase + 128 (low 8 bits), the smoothing pass, then the
// texture through the map into the 320x200 target.
void polarFireDraw(uint8_t* target, uint8_t* texture, const uint8_t* map, int32_t phase);
// The beat test for one pass: on the exact beat row, from intensity 16 on, every texture row
// becomes intensity or 0 at random; the beat row moves on by 4 (by 1 from position 10, row 54)
// and the intensity climbs by 2 up to 63.
void fireBeat(uint8_t* texture, int32_t& fireIntensity, int32_t& nextBeatRow, uint32_t position, uint32_t row);

// Loading: the polar map, zero-filled, then built.
void polarFirePrepare();
// The fire ramp in colours 0..127, then the fire until song position 11 or Esc; then both buffers are freed.
void polarFireRun();
// The run's last step, also for a preparation on its own: frees the map and the texture.
void polarFireFreeBuffers();

// For tests: whether any of the scene's buffers is held.
bool polarFireHoldsBuffers();
