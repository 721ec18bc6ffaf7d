// Deterministic sample pictures, palettes and animation frames for test fixtures, fuzz seeds and
// benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/display.h"

namespace samples {

// A smooth 6-bit colour ramp, shifted by phase.
Palette rampPalette(int phase);
// A moving plasma: nearly every pixel changes from one t to the next; every index 0..255 occurs.
std::vector<uint8_t> plasmaFrame(int width, int height, int t);
// Two 24x24 boxes far apart sliding over a still checkerboard: few changes per frame.
std::vector<uint8_t> boxesFrame(int width, int height, int t);
// Bytes from a linear congruential generator: incompressible.
std::vector<uint8_t> noise(size_t count, uint32_t seed);

}  // namespace samples
