// The lens: a disc mask, and a circuit board full of small print for it to magnify.
#include <cmath>
#include <string_view>

#include "art/detmath.h"
#include "common/font.h"
#include "art/generators.h"

namespace art {

namespace {

// The lens table stays inside its 128x128 source square up to a radius of about 63.5.
constexpr int maskRadius2 = 63 * 63;

// Palette ranges of the board.
constexpr int boardFirst = 0, boardCount = 64;    // solder mask, dark to light green
constexpr int copperFirst = 64, copperCount = 64; // gold pads and traces
constexpr int chipFirst = 128, chipCount = 64;    // chip bodies and pins, black to silver
constexpr int inkFirst = 192, inkCount = 64;      // printing: cream to white

}  // namespace

Picture lensMaskPicture()
{
    Picture picture(screenWidth, screenHeight);
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 128; ++i) {
            const int x = i - 64, y = j - 64;
            const int r2 = x * x + y * y;
            if (r2 <= maskRadius2)
                picture.at(i, j) = uint8_t(64 + 191 * (maskRadius2 - r2) / maskRadius2);
        }
    gradient(picture.palette, 0, 256, {{0, 0, 0}, {20, 30, 40}, {63, 63, 63}});
    return picture;
}

Picture lensPicture()
{
    Picture picture(screenWidth, screenHeight);
    auto& p = picture;
    // Solder mask: green with a faint weave.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.at(x, y) = rampIndex(boardFirst, boardCount, 0.25 + 0.2 * fractalNoise(x / 16.0, y / 16.0, 3, 3));
    auto fill = [&](int left, int top, int width, int height, uint8_t v) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                if (x >= 0 && x < p.width && y >= 0 && y < p.height)
                    p.at(x, y) = v;
    };
    auto pad = [&](int cx, int cy, int radius) {
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x) {
                const int r2 = x * x + y * y;
                if (r2 <= radius * radius && cx + x >= 0 && cx + x < p.width && cy + y >= 0 && cy + y < p.height)
                    p.at(cx + x, cy + y) = r2 * 4 < radius * radius
                        ? uint8_t(boardFirst + 4)  // the drill hole
                        : rampIndex(copperFirst, copperCount, 0.95 - 0.5 * r2 / (radius * radius + 1));
            }
    };
    // Traces: random walks on an 8-pixel grid, turning at right angles, ending on pads.
    Random random(5);
    for (int n = 0; n < 70; ++n) {
        int x = 4 + 8 * random.below(40), y = 4 + 8 * random.below(25);
        pad(x, y, 2);
        int direction = random.below(4);
        for (int step = 0, length = 3 + random.below(12); step < length; ++step) {
            const int dx = direction == 0 ? 1 : direction == 2 ? -1 : 0;
            const int dy = direction == 1 ? 1 : direction == 3 ? -1 : 0;
            for (int i = 0; i < 8; ++i) {
                x += dx;
                y += dy;
                fill(x - 1, y - 1, 2, 2, rampIndex(copperFirst, copperCount, 0.55));
                if (x >= 0 && x < p.width && y - 1 >= 0 && y - 1 < p.height && dy == 0)
                    p.at(x, y - 1) = rampIndex(copperFirst, copperCount, 0.8);  // a lit top edge
            }
            if (random.below(3) == 0)
                direction = (direction + (random.below(2) ? 1 : 3)) % 4;
        }
        pad(x, y, 2);
    }
    // Chips with pins and printed names.
    struct Chip {
        int left, top, width, height;
        std::string_view label;
    };
    const Chip chips[] = {
        {24, 20, 64, 40, "CPU 386"}, {120, 16, 48, 24, "VGA"},  {200, 24, 88, 32, "DAC 6 BIT"},
        {32, 92, 40, 56, "RAM"},     {104, 84, 112, 36, "VELK 1.0"}, {240, 88, 56, 56, "OPL"},
        {96, 140, 72, 28, "ROM"},    {192, 156, 40, 24, "IRQ"}, {20, 170, 56, 20, "DMA"},
    };
    for (const Chip& c : chips) {
        for (int x = c.left + 3; x < c.left + c.width - 3; x += 4) {
            fill(x, c.top - 4, 2, 4, rampIndex(chipFirst, chipCount, 0.85));
            fill(x, c.top + c.height, 2, 4, rampIndex(chipFirst, chipCount, 0.7));
        }
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool edge = x == 0 || y == 0;
                p.at(c.left + x, c.top + y) =
                    rampIndex(chipFirst, chipCount, edge ? 0.35 : 0.08 + 0.06 * fractalNoise(x / 3.0, y / 3.0, 9, 2));
            }
        pad(c.left + 5, c.top + 5, 2);
        const int left = c.left + (c.width - font::textWidth(c.label)) / 2;
        const int top = c.top + (c.height - font::glyphHeight) / 2;
        font::forEachTextPixel(c.label, left, top, 1, [&](int x, int y) { p.at(x, y) = rampIndex(inkFirst, inkCount, 0.9); });
    }
    // Silkscreen: part numbers and a line of text along the bottom edge.
    for (int n = 0; n < 24; ++n) {
        const std::string_view names[] = {"R1", "C4", "R7", "C12", "D2", "Q3", "L1", "R22"};
        const int x = 4 + random.below(300), y = 4 + random.below(186);
        if (p.at(x, y) < copperFirst)
            font::forEachTextPixel(names[n % 8], x, y, 1, [&](int tx, int ty) {
                if (tx < p.width && ty < p.height && p.at(tx, ty) < copperFirst)
                    p.at(tx, ty) = rampIndex(inkFirst, inkCount, 0.6);
            });
    }
    gradient(p.palette, boardFirst, boardCount, {{0, 8, 4}, {4, 26, 12}, {14, 44, 22}});
    gradient(p.palette, copperFirst, copperCount, {{22, 14, 4}, {46, 34, 10}, {63, 54, 28}});
    gradient(p.palette, chipFirst, chipCount, {{2, 2, 3}, {20, 21, 24}, {50, 52, 56}});
    gradient(p.palette, inkFirst, inkCount, {{44, 44, 36}, {63, 63, 60}});
    return picture;
}

}  // namespace art
