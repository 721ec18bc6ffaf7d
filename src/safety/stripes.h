// Regular patterns: light and dark stripes in any orientation and shape (straight, diagonal,
// curved, concentric, radial, spiral), as the broadcast guidance on patterns describes them.
//
// Lines across the picture are followed in four directions (across, down and both diagonals),
// every lineStep pixels: along each, the luminance's turns of at least 0.1 with the darker side
// below 0.8 (the step of a general flash, which the guidance also takes for a pattern's contrast)
// mark the stripes' edges. A stretch of a line is striped where it holds more than five
// light-dark pairs (eleven turns or more) in a row, each light and each dark stripe within a third
// of the width of the one two turns before (curved stripes cut at a slant widen slowly). Curved
// shapes are striped along the direction closest to across them, which one of the four always is
// within 22.5 degrees. The picture is striped where the striped stretches of all directions cover
// more than a quarter of it: the guidance states a pattern's area as a share of the screen (a
// 10-degree field is the flash rule's, for changes the eye takes in at once).
#pragma once

#include <cstdint>
#include <vector>

namespace safety {

class StripeFinder {
public:
    StripeFinder(int width, int height);

    // luminance: the picture's relative luminance per pixel on a scale of 65535, rows top to
    // bottom. Whether regular stripes cover more than a quarter of it.
    bool striped(const uint16_t* luminance);
    // The share of the picture the stripes covered at the last look.
    double share() const { return share_; }

    static constexpr int lineStep = 4;
    static constexpr int minTurns = 11;  // more than five light-dark pairs

private:
    void followLine(int x, int y, int dx, int dy, int length, const uint16_t* luminance);
    void mark(int x, int y);

    int width_, height_;
    int cellsAcross_, cellsDown_;
    std::vector<uint8_t> covered_;  // lineStep x lineStep cells a striped stretch passed through
    std::vector<int> turns_;        // along the line being followed: the positions of its turns
    double share_ = 0;
};

}  // namespace safety
