// FLC encoder: frame 1 as a full picture with its colours, later frames as the smallest of a
// word delta, a byte delta or a full picture, colour chunks when the palette changes, and the
// ring frame back to frame 1 at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "display/display.h"

class FlcWriter {
public:
    // Throws std::invalid_argument for sides outside 1..32640.
    FlcWriter(int width, int height, int millisecondsPerFrame);
    // pixels: width * height palette indices; palette: 6-bit components, stored widened to 8 bits.
    void addFrame(const std::vector<uint8_t>& pixels, const Palette& palette);
    std::vector<uint8_t> finish();  // ring frame appended, header completed

private:
    // Appends to frames_ the frame chunk that turns (fromPixels, fromPalette) into (pixels, palette).
    void addDeltaFrame(const std::vector<uint8_t>& fromPixels, const Palette& fromPalette,
                       const std::vector<uint8_t>& pixels, const Palette& palette);

    int width_;
    int height_;
    int speed_;
    int frameCount_ = 0;
    std::vector<uint8_t> frames_;  // every frame chunk so far, back to back
    std::vector<uint8_t> trial_;   // a delta being weighed against the chunk chosen so far
    std::vector<uint8_t> firstPixels_;
    Palette firstPalette_{};
    std::vector<uint8_t> lastPixels_;
    Palette lastPalette_{};
};
