// Flash analysis: how a sequence of pictures, one per refresh, keeps the photosensitivity rule
// (safety/flash_count.h: more than three general or red flashes within a second over a quarter
// of a 10° field fail; so does extended flashing, seconds of four transitions or more filling
// more than four of any five seconds), and where it shows striking stripes (safety/stripes.h:
// more than five light-dark pairs over a quarter of the picture for half a second or more),
// which are warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "safety/flash_count.h"
#include "safety/stripes.h"

namespace flash {

constexpr int busyTransitions = 4;  // a second with as many is part of extended flashing
constexpr uint32_t busyWindow = 5 * safety::refreshesPerSecond;
constexpr uint32_t busyMost = 4 * safety::refreshesPerSecond;  // of the window; more is extended flashing
constexpr uint32_t patternRefreshes = safety::refreshesPerSecond / 2;

struct RefreshReport {
    uint32_t refresh;
    int scene;      // of the show, or 0
    int general;    // transitions of the worst field in the second ending here; flashes are half
    int red;
    double share;   // the largest share of a 10° field that changed together in a transition here
    bool extended;  // the seconds of busyTransitions or more fill more than busyMost of the last busyWindow
    bool pattern;   // striped pattern warning
    bool overLimit() const { return general > safety::transitionLimit || red > safety::transitionLimit; }
    bool fails() const { return overLimit() || extended; }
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
        bool extended;            // extended flashing within
        std::vector<int> scenes;  // in the order they show
    };
    std::vector<Range> failing() const;
    std::vector<Range> patterns() const;

private:
    safety::FlashCounter counter_;
    safety::StripeFinder stripes_;
    std::vector<RefreshReport> refreshes_;
    bool striped_ = false;       // the picture last looked at for stripes
    uint32_t stripedSince_ = 0;  // refreshes in a row with stripes, up to this one
    uint32_t busy_[2] = {0, 0};  // by kind: refreshes of the last busyWindow whose second was busy
};

// The widest and tallest PNG read: the largest video size's width.
constexpr uint32_t maxPngSide = 7680;
// 8-bit RGB of a PNG file; false when it cannot be read or is larger than maxPngSide a side.
bool readPngRgb(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);

}  // namespace flash
