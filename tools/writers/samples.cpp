/*
 * Computes pictures, a palette and bytes from the arguments alone, keeping nothing between calls,
 * so frames can be made in any order. Pictures are row-by-row palette indices.
 */
#include "samples.h"

#include <cmath>

namespace samples {

Palette rampPalette(int phase)
{
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        // The mask wraps the ramp: with phase 10, entry 250 gets k = 4.
        const int k = (i + phase) & 255;
        palette[3 * i] = static_cast<uint8_t>(k >> 2);
        // Green peaks at 63 for k = 127 and 128 and is 0 at both ends.
        palette[3 * i + 1] = static_cast<uint8_t>(k < 128 ? k >> 1 : (255 - k) >> 1);
        palette[3 * i + 2] = static_cast<uint8_t>(63 - (k >> 2));
    }
    return palette;
}

std::vector<uint8_t> plasmaFrame(int width, int height, int t)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = std::sin(x * 0.071 + t * 0.13) + std::sin(y * 0.093 - t * 0.07) +
                             std::sin((x + y) * 0.041 + t * 0.05) + std::sin(std::hypot(x - width / 2, y - height / 2) * 0.12);
            // Four sines sum to -4..4, so the scaled value spans 0..256; the mask turns 256 into
            // 0.
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(static_cast<int>((v + 4) * 32) & 255);
        }
    return pixels;
}

std::vector<uint8_t> boxesFrame(int width, int height, int t)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(((x / 8 + y / 8) & 1) ? 200 : 17);
    // Clips at all four sides, since the second box starts at a negative position in pictures
    // under 24 pixels.
    auto box = [&](int left, int top, uint8_t colour) {
        for (int y = top; y < top + 24 && y < height; ++y)
            for (int x = left; x < left + 24 && x < width; ++x)
                if (x >= 0 && y >= 0)
                    pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(colour + (x ^ y) % 5);
    };
    // The + 1 keeps the divisor above zero for widths under 4.
    box(t % (width / 4 + 1), (t / 2) % (height + 1), 100);
    box(width - 24 - t % (width / 4 + 1), height - 24 - (t / 3) % (height + 1), 220);
    return pixels;
}

std::vector<uint8_t> noise(size_t count, uint32_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16..23 because the low bits of such a generator repeat quickly.
        b = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

}  // namespace samples
