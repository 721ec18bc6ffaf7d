// How a 6-bit colour component (0..63) is shown with 8 bits: 63 becomes 255, and the top six
// bits give the component back, so pictures written with it read back unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); }

// count palette indices as 8-bit red, green, blue triples through a palette of 6-bit components.
inline void expandRgb(const uint8_t* pixels, const uint8_t* palette, size_t count, uint8_t* rgb)
{
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            rgb[3 * i + k] = widen(palette[3 * pixels[i] + k]);
}

}  // namespace platform
