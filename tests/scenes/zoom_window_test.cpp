/*
 * Pins down the zoom effect: its wave tables, the rules that change the zoom from refresh to
 * refresh, and the pixels the window draws. Expected values are written out or computed here by
 * separate formulas, so a change in the arithmetic shows up as a differing number or byte. The
 * drawing tests build the tables first, pass them with a patterned picture to zoomDrawWindow and
 * compare the target with the picture bytes that should have been picked. The rule test needs no
 * drawing and only carries wave and zoom from one refresh to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "scenes/zoom_window.h"

namespace {

struct Tables {
    uint8_t sin[zoomTableSize];
    uint8_t cos[zoomTableSize];
};

Tables buildTables()
{
    Tables t{};
    zoomBuildTables(t.sin, t.cos);
    return t;
}

TEST(ZoomTables, HoldTheValuesExactly)
{
    // The values follow 5 * sin + 5 over a circle of 64 steps, cut to an integer: step 8 gives
    // 8.54 and so 8, step 16 gives 10. The loop below runs to zoomTableSize, so both lists need
    // that many entries.
    const int expectedSin[64] = {5, 5, 5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 9,          //
                                 10, 9, 9, 9, 9, 9, 9, 8, 8, 8, 7, 7, 6, 6, 5, 5,         //
                                 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0,          //
                                 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4};
    const int expectedCos[64] = {10, 9, 9, 9, 9, 9, 9, 8, 8, 8, 7, 7, 6, 6, 5, 5,         //
                                 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0,          //
                                 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4,          //
                                 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 9, 9, 9, 9, 9, 9};
    const Tables t = buildTables();
    for (int i = 0; i < zoomTableSize; ++i) {
        EXPECT_EQ(t.sin[i], expectedSin[i]) << i;
        EXPECT_EQ(t.cos[i], expectedCos[i]) << i;
    }
    EXPECT_EQ(t.cos[48], 4);  // cos is a tiny negative number there
}

// The zoom after each of n refreshes at one song position and row, from a start value.
std::vector<int32_t> zoomAt(uint32_t position, uint32_t row, int32_t start, int refreshes)
{
    // Both values go back in on each turn, since zoomUpdate changes them in place. The wave must
    // grow by exactly one per refresh, whatever a rule does to the zoom.
    int32_t wave = 0;
    int32_t zoom = start;
    std::vector<int32_t> seen;
    for (int i = 0; i < refreshes; ++i) {
        zoomUpdate(wave, zoom, position, row);
        seen.push_back(zoom);
    }
    EXPECT_EQ(wave, refreshes);
    return seen;
}

std::vector<int32_t> range(int32_t from, int32_t to)
{
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

std::vector<int32_t> operator+(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ZoomRules, FireAgainWhileTheRowLasts)
{
    // The length of expected sets the number of refreshes. At 2:48 from 35 the zoom passes 36 and
    // 37, then 38 becomes 50; 51 is over the limit as well, so it stays at 50. At 2:54 the limit
    // is 54, so 50 to 54 repeats every five refreshes.
    struct Case {
        uint32_t position, row;
        int32_t start;
        std::vector<int32_t> expected;
    } cases[] = {
        {0, 0, 95, {96, 97, 98, 99, 100, 100, 100}},          // no rule: climbs to 100 and stays
        {2, 31, 98, {99, 100, 100}},                          // the row before a rule
        {2, 32, 48, {49, 50, 0, 1, 2}},                       // rule 1: above 50 becomes 0
        {2, 48, 35, {36, 37, 50, 50, 50, 50}},                // rule 2 holds the zoom at 50
        {2, 54, 50, range(51, 54) + std::vector<int32_t>{50} + range(51, 54) + std::vector<int32_t>{50}},
        {2, 60, 50, range(51, 70) + std::vector<int32_t>{50} + range(51, 52)},
        {3, 0, 100, {0, 1}},                                  // rule 5, from the top
        {3, 32, 51, {0}},
        {3, 48, 53, {54, 50, 51}},
        {3, 52, 53, {54, 50, 51}},
        {3, 56, 53, {54, 0, 1}},
        {4, 0, 100, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << ":" << c.row << " from " << c.start);
        EXPECT_EQ(zoomAt(c.position, c.row, c.start, static_cast<int>(c.expected.size())), c.expected);
    }
}

// A 640x460 picture whose every byte differs from its neighbours in both directions.
std::vector<uint8_t> patternedPicture()
{
    std::vector<uint8_t> picture(zoomPictureBytes);
    for (int r = 0; r < zoomPictureHeight; ++r)
        for (int c = 0; c < zoomPictureWidth; ++c)
            picture[r * zoomPictureWidth + c] = static_cast<uint8_t>(r * 7 + c * 31);
    return picture;
}

TEST(ZoomWindow, StripesAtZeroAndFivefoldStepsAtHundred)
{
    const Tables t = buildTables();
    const std::vector<uint8_t> picture = patternedPicture();
    // 13 reaches the odd table entries, 62 wraps to entry 0 on the first window row, and 1000 has
    // gone round the table many times.
    for (const int32_t wave : {0, 13, 62, 1000}) {
        SCOPED_TRACE(wave);
        for (const int32_t z : {0, 100}) {
            // The filler must survive everywhere outside the window.
            std::vector<uint8_t> target(screenSize, 0xEE);
            zoomDrawWindow(target.data(), picture.data(), t.sin, t.cos, wave, z);
            for (int y = 0; y < screenHeight; ++y)
                for (int x = 0; x < screenWidth; ++x) {
                    const int j = y - zoomWindowTop;
                    const int k = x - zoomWindowLeft;
                    const uint8_t got = target[y * screenWidth + x];
                    if (j < 0 || j >= zoomWindowHeight || k < 0 || k >= zoomWindowWidth) {
                        ASSERT_EQ(got, 0xEE) << y << " " << x;
                        continue;
                    }
                    // The phase moves two table entries per window row. At zoom 0 neither formula
                    // uses k, so a window row has one colour. At 100 both step by 5: row 89
                    // reaches at most 10 + 445 = 455 and column 125 at most 10 + 625 = 635, still
                    // inside the 640x460 picture.
                    const int p = (wave + 2 + 2 * j) % 64;
                    const int row = z == 0 ? 300 + t.sin[p] : t.sin[p] + 5 * j;
                    const int column = z == 0 ? 200 + t.cos[p] : t.cos[p] + 5 * k;
                    ASSERT_EQ(got, picture[row * zoomPictureWidth + column]) << z << " " << j << " " << k;
                }
        }
    }
}

TEST(ZoomWindow, StepsThroughThePictureByZoomOverTwenty)
{
    const Tables t = buildTables();
    const std::vector<uint8_t> picture = patternedPicture();
    std::vector<uint8_t> target(screenSize);
    zoomDrawWindow(target.data(), picture.data(), t.sin, t.cos, 0, 33);
    // Last window row and column: row sin[180 % 64] + 89 * 33 / 20 + 201, column cos[52] + 125 * 33 / 20 + 134.
    const int row = t.sin[(2 + 2 * 89) % 64] + 146 + 201;
    // 125 * 33 / 20 is 206.25, cut to 206. The offsets 201 and 134 are 300 - 3 * 33 and 200 - 2 *
    // 33, between the 300 and 200 of zoom 0 and the zeros of zoom 100. Entry 52 holds 6, so the
    // column is 346.
    const int column = t.cos[(2 + 2 * 89) % 64] + 206 + 134;
    EXPECT_EQ(target[(zoomWindowTop + 89) * screenWidth + zoomWindowLeft + 125], picture[row * zoomPictureWidth + column]);
}

}  // namespace
