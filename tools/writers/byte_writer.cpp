/*
 * Writes integers low byte first, whatever the machine's own byte order. Bits above the field's
 * width are dropped without an error, so callers must check ranges themselves, as checkPicture
 * does for picture sides.
 */
#include "byte_writer.h"

#include <stdexcept>

namespace writers {

void putByte(std::vector<uint8_t>& out, int value) { out.push_back(static_cast<uint8_t>(value)); }

void putWord(std::vector<uint8_t>& out, int value)
{
    putByte(out, value & 0xFF);
    putByte(out, (value >> 8) & 0xFF);
}

// The 64-bit parameter takes signed and unsigned 32-bit values alike; -2 is written as FE FF FF
// FF.
void putLong(std::vector<uint8_t>& out, int64_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        putByte(out, static_cast<int>((value >> shift) & 0xFF));
}

void patchWord(std::vector<uint8_t>& out, size_t offset, int value)
{
    // at() throws std::out_of_range if the field does not lie within the bytes already written.
    out.at(offset) = static_cast<uint8_t>(value & 0xFF);
    out.at(offset + 1) = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void patchLong(std::vector<uint8_t>& out, size_t offset, int64_t value)
{
    for (int k = 0; k < 4; ++k)
        out.at(offset + k) = static_cast<uint8_t>((value >> (8 * k)) & 0xFF);
}

void checkPicture(int width, int height, size_t pixelCount)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        throw std::invalid_argument("picture sides must be 1..65535");
    if (pixelCount != static_cast<size_t>(width) * static_cast<size_t>(height))
        throw std::invalid_argument("pixel count must be width * height");
}

}  // namespace writers
