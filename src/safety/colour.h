// How a 6-bit colour component (0..63) is shown with 8 bits: 63 becomes 255, and the top six
// bits give the component back, so pictures written with it read back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace safety {

constexpr uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); }

// count palette indices as 8-bit red, green, blue triples through a palette of 6-bit components.
inline void expandRgb(const uint8_t* pixels, const uint8_t* palette, size_t count, uint8_t* rgb)
{
    // Each pixel as one word, its fourth byte overwritten by the next pixel.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = widen(palette[3 * i]) | widen(palette[3 * i + 1]) << 8 | widen(palette[3 * i + 2]) << 16;
    for (size_t i = 0; i + 1 < count; ++i)
        std::memcpy(rgb + 3 * i, &colours[pixels[i]], 4);
    if (count > 0)
        std::memcpy(rgb + 3 * (count - 1), &colours[pixels[count - 1]], 3);
}

}  // namespace safety
