// What every generator produces: indexed pictures and animations with 6-bit palettes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "display/display.h"

namespace art {

// A colour with 6-bit components, 0..63.
struct Rgb {
    int red;
    int green;
    int blue;
};

struct Picture {
    Picture(int width, int height) : width(width), height(height), pixels(size_t(width) * height) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }

    int width;
    int height;
    std::vector<uint8_t> pixels;  // row-major palette indices
    Palette palette{};
};

struct Animation {
    int width;
    int height;
    int millisecondsPerFrame;
    Palette palette{};
    std::vector<std::vector<uint8_t>> frames;  // width * height indices each
};

void setColour(Palette& palette, int index, Rgb colour);
Rgb colourOf(const Palette& palette, int index);
// Fills entries first .. first + count - 1 with a piecewise-linear ramp through the stops, which
// are spread evenly over the range (the first stop at `first`, the last at the range's end).
void gradient(Palette& palette, int first, int count, std::initializer_list<Rgb> stops);
// Index first + level * (count - 1), level 0..1 rounded to the nearest entry.
uint8_t rampIndex(int first, int count, double level);

}  // namespace art
