// The enlargement the window surface shows: nearest neighbour at whole multiples, even lines
// with single blended lines between them elsewhere, and only changed lines drawn again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/live/picture_scaler.h"

namespace {

using platform::PictureScaler;

// Every picture pixel its own colour: 320 columns in the low bits, the line above them.
struct Picture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 200);
    std::vector<uint32_t> colours = std::vector<uint32_t>(256);
    Picture()
    {
        for (int i = 0; i < 256; ++i)
            colours[i] = 0x00010203u * static_cast<uint32_t>(i);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                pixels[y * 320 + x] = static_cast<uint8_t>((x * 3 + y * 5) & 255);
    }
    uint32_t at(int x, int y) const { return colours[pixels[y * 320 + x]]; }
};

std::vector<uint32_t> draw(const Picture& picture, int width, int height)
{
    PictureScaler scaler;
    scaler.resize(width, height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    scaler.draw(picture.pixels.data(), picture.colours.data(), out.data(), width);
    return out;
}

TEST(PictureScaler, WholeMultiplesAreNearestNeighbour)
{
    const Picture picture;
    for (const auto& [multipleX, multipleY] : {std::pair{1, 1}, {4, 4}, {3, 5}}) {
        const int width = 320 * multipleX;
        const int height = 200 * multipleY;
        const std::vector<uint32_t> out = draw(picture, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(out[y * width + x], picture.at(x / multipleX, y / multipleY)) << width << "x" << height;
    }
}

// Between multiples (the 4:3 sizes a window has) each output line is one picture line or a
// single blend of two neighbours, and every picture line gets the same share of the height
// (within half an output line): even lines, where nearest neighbour alone would make some a
// whole output line taller than others.
TEST(PictureScaler, OtherSizesKeepLinesEvenAndBlendOnlyNeighbours)
{
    // Lines of one colour each, neighbours far apart in green.
    Picture picture;
    for (int i = 0; i < 200; ++i)
        picture.colours[i] = static_cast<uint32_t>(i) << 16 | (i % 2 ? 220u : 20u) << 8;
    for (int y = 0; y < 200; ++y)
        std::fill_n(&picture.pixels[y * 320], 320, static_cast<uint8_t>(y));
    for (const auto& [width, height] : {std::pair{1280, 960}, {1440, 1080}, {960, 720}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::vector<uint32_t> out = draw(picture, width, height);
        std::vector<double> share(200);
        bool lastBlended = false;
        for (int y = 0; y < height; ++y) {
            const uint32_t shown = out[y * width + width / 2];
            ASSERT_EQ(out[y * width], shown);  // lines stay lines
            const int line = static_cast<int>(shown >> 16 & 255);
            if (shown == picture.colours[line]) {
                share[line] += 1;
                lastBlended = false;
                continue;
            }
            // A blend of two neighbours (red rounds to either): green tells how much of each.
            const int first = std::min(line, 198);
            const int near = y * 200 / height;
            ASSERT_LE(std::abs(first - near), 1) << "output line " << y << " blends far lines";
            ASSERT_FALSE(lastBlended) << "two blended lines in a row at " << y;
            lastBlended = true;
            const double green = shown >> 8 & 255;
            const double ofFirst = first % 2 ? (green - 20) / 200 : (220 - green) / 200;
            ASSERT_GT(ofFirst, 0.0) << y;
            ASSERT_LT(ofFirst, 1.0) << y;
            share[first] += ofFirst;
            share[first + 1] += 1 - ofFirst;
        }
        // The first and last lines lose the half pixel beyond the picture's edge.
        for (int line = 1; line < 199; ++line)
            ASSERT_NEAR(share[line], height / 200.0, 0.5) << "picture line " << line;
    }
}

TEST(PictureScaler, OnlyChangedLinesAreDrawnAndReported)
{
    Picture picture;
    const int width = 1280, height = 960;
    PictureScaler scaler;
    scaler.resize(width, height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0xDEADBEEFu);
    bool changed[200] = {};
    changed[10] = changed[11] = true;
    const PictureScaler::Lines drawn =
        scaler.draw(picture.pixels.data(), picture.colours.data(), out.data(), width, changed);
    // Lines 10 and 11 fill output lines 48 to 57 or so, and the blends at their edges.
    EXPECT_GE(drawn.top, 9 * height / 200);
    EXPECT_LE(drawn.top, 10 * height / 200);
    EXPECT_GE(drawn.bottom, 12 * height / 200);
    EXPECT_LE(drawn.bottom, 13 * height / 200 + 1);
    for (int y = 0; y < height; ++y) {
        const bool inside = y >= drawn.top && y < drawn.bottom;
        EXPECT_EQ(out[y * width] != 0xDEADBEEFu, inside) << y;
    }
    const std::vector<uint32_t> whole = draw(picture, width, height);
    for (int y = drawn.top; y < drawn.bottom; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(out[y * width + x], whole[y * width + x]) << x << "," << y;
}

}  // namespace
