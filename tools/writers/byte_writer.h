// Little-endian appends to a byte vector, shared by the writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/display.h"

namespace writers {

void putByte(std::vector<uint8_t>& out, int value);
void putWord(std::vector<uint8_t>& out, int value);
void putLong(std::vector<uint8_t>& out, int64_t value);
// Overwrites 2 or 4 bytes at offset, for fields known only once the rest is written.
void patchWord(std::vector<uint8_t>& out, size_t offset, int value);
void patchLong(std::vector<uint8_t>& out, size_t offset, int64_t value);

// Throws std::invalid_argument unless pixels holds width * height bytes of a non-empty picture
// whose sides fit a 16-bit field.
void checkPicture(int width, int height, size_t pixelCount);

}  // namespace writers
