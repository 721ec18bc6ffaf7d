// 256-colour PCX encoder: one 8-bit plane, run-length coded rows, the palette at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "display/display.h"

// pixels: width * height palette indices, row by row; palette: 6-bit components, stored widened
// to 8 bits so that >> 2 gives them back. Throws std::invalid_argument for a size mismatch.
std::vector<uint8_t> encodePcx(int width, int height, const std::vector<uint8_t>& pixels, const Palette& palette);
