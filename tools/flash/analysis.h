// Flash analysis: how a sequence of pictures, one per refresh, keeps the photosensitivity rule
// (safety/flash_count.h: more than three general or red flashes within a second over a quarter
// of a 10° field fail), and where it shows striped patterns (more than five light-dark pairs of
// regular stripes over a quarter of the picture for half a second or more), which are warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "safety/flash_count.h"

namespace flash {

struct RefreshReport {
    uint32_t refresh;
    int scene;           // of the show, or 0
    int general;         // transitions of the worst field in the second ending here; flashes are half
    int red;
    double share;        // the largest net share of a 10° field that moved together at this refresh
    bool pattern;        // striped pattern warning
    bool fails() const { return general > safety::transitionLimit || red > safety::transitionLimit; }
};

class Analysis {
public:
    explicit Analysis(int width = 320, int height = 200);

    // The picture on screen at the next refresh (8-bit RGB triples, rows top to bottom) and the
    // scene showing it.
    void add(const uint8_t* rgb, int scene = 0);
    // Every refresh so far; a pattern warning shows once its stripes have held for half a second.
    const std::vector<RefreshReport>& refreshes() const { return refreshes_; }

    // Runs of refreshes that fail, or that carry a pattern warning.
    struct Range {
        uint32_t first, last;
        int general, red;         // the most transitions within
        std::vector<int> scenes;  // in the order they show
    };
    std::vector<Range> failing() const;
    std::vector<Range> patterns() const;

private:
    bool striped() const;

    safety::FlashCounter counter_;
    std::vector<RefreshReport> refreshes_;
    bool stripes_ = false;  // in the picture last looked at
    uint32_t stripedSince_ = 0;  // refreshes in a row with stripes, up to this one
};

// The widest and tallest PNG read: the largest video size's width.
constexpr uint32_t maxPngSide = 7680;
// 8-bit RGB of a PNG file; false when it cannot be read or is larger than maxPngSide a side.
bool readPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);

}  // namespace flash
