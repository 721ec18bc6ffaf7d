/*
 * Checks the ring effect's parts one at a time, without running a scene: displacement tables, ring
 * pictures, the mirrored picture, the choice of picture by song row, beats and the window.
 * Expected values are hand-worked cases or come from formulas written out again here. The window
 * test draws with the tables and rings as built, so it checks how they are combined, while the
 * earlier tests check their contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/display.h"
#include "scenes/rings.h"

namespace {

struct Tables {
    int8_t sin[ringTableSize];
    int8_t cos[ringTableSize];
};

Tables buildTables()
{
    Tables t{};
    ringsBuildTables(t.sin, t.cos);
    return t;
}

TEST(RingTables, QuarterTurnsAndTheFormulasElsewhere)
{
    const Tables t = buildTables();
    const int quarters[] = {0, 64, 128, 192};
    const int sinAt[] = {0, 39, 0, -39};
    const int cosAt[] = {19, 0, -19, -1};  // a tiny negative cosine at 192
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(t.sin[quarters[q]], sinAt[q]) << quarters[q];
        EXPECT_EQ(t.cos[quarters[q]], cosAt[q]) << quarters[q];
    }
    // Away from the quarter turns no entry is borderline, so extended precision must agree.
    const long double pi = 3.141592653589793L;
    for (int i = 0; i < ringTableSize; ++i) {
        if (i % 64 == 0)
            continue;
        // A step is pi / 128, so 256 entries make a full turn. Floor differs from truncation below
        // zero: entry 160 is about -27.6 for the sine, stored as -28.
        const long double a = i * pi * 0.0078125L;
        EXPECT_EQ(t.sin[i], std::floor(std::sin(a) * 39.0L)) << i;
        EXPECT_EQ(t.cos[i], std::floor(std::cos(a) * 19.0L)) << i;
    }
}

TEST(RingPictures, SingleFactors)
{
    const double factors[] = {0.699999988079071,  0.7833333611488342, 0.8666666746139526,
                              0.949999988079071,  1.0333333015441895, 1.1166666746139526};
    for (int k = 0; k < ringPictureCount; ++k)
        EXPECT_EQ(ringFactor(k), static_cast<float>(factors[k])) << k;
    EXPECT_NE(static_cast<double>(ringFactor(0)), 0.7);  // single precision, not the double 0.7
}

TEST(RingPictures, DistanceFoldedIntoATriangleWave)
{
    std::vector<uint8_t> pictures(ringPictureCount * screenSize);
    ringsBuildPictures(pictures.data());
    auto at = [&](int k, int y, int x) { return pictures[k * screenSize + y * screenWidth + x]; };
    // Distance 10 in picture 0: floor(6.99999988...) = 6, on both axes and on a diagonal (6, 8).
    EXPECT_EQ(at(0, 99, 149), 6);
    EXPECT_EQ(at(0, 109, 160), 6);
    EXPECT_EQ(at(0, 91, 153), 6);
    for (const auto& [y, x] : {std::pair{99, 159}, {99, 160}, {100, 159}, {100, 160}})
        EXPECT_EQ(at(3, y, x), 0);
    // Every pixel of every picture, straight from the formula (no mirroring).
    for (int k = 0; k < ringPictureCount; ++k)
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                // The centre lies between columns 159 and 160 and between rows 99 and 100, so each
                // half counts from its own inner edge.
                const int l = x <= 159 ? 159 - x : x - 160;
                const int m = y <= 99 ? 99 - y : y - 100;
                const int v = static_cast<int>(std::floor(std::sqrt(double(l * l + m * m)) * double(ringFactor(k)))) % 32;
                // The wave rises and falls with its ends doubled: 15 and 16 both give 15, 31 and
                // 32 both give 0, and 20 gives 11.
                ASSERT_EQ(at(k, y, x), v <= 15 ? v : 31 - v) << k << " " << y << " " << x;
            }
}

TEST(RingPictures, SymmetricPictureShowsOnlyTheTopLeftQuadrant)
{
    std::vector<uint8_t> picture(screenSize);
    // 320 * 13 is 64 modulo 256, so without the row term every fourth row would repeat. With it, a
    // pixel never equals its mirror image across either axis, and a missed copy shows.
    for (int i = 0; i < screenSize; ++i)
        picture[i] = static_cast<uint8_t>(i * 13 + i / 320);
    const std::vector<uint8_t> original = picture;
    ringsMakeSymmetric(picture.data());
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const int sy = y < 100 ? y : 199 - y;
            const int sx = x < 160 ? x : 319 - x;
            ASSERT_EQ(picture[y * screenWidth + x], original[sy * screenWidth + sx]) << y << " " << x;
        }
}

TEST(RingPictures, SelectionByRow)
{
    // The previous picture matters only in rows 0 to 3, which keep it. From row 4 the row alone
    // decides: row 7 after picture 3 still gives 1.
    struct Case {
        uint32_t row;
        int32_t previous;
        int32_t expected;
    } cases[] = {{0, 0, 0},  {3, 0, 0},  {4, 0, 1},  {7, 3, 1},  {8, 1, 2},  {9, 1, 2},   {10, 2, 3},
                 {11, 2, 3}, {12, 3, 4}, {13, 3, 4}, {14, 4, 5}, {63, 5, 5}, {0, 5, 5}, {3, 5, 5}, {40, 0, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(ringPictureForRow(c.row, c.previous), c.expected) << c.row << " after " << c.previous;
}

TEST(RingBeats, TakenOnlyOnTheExactRow)
{
    int32_t time = 0;
    int32_t level = 0;
    int32_t beat = 4;
    // Level climbs every other refresh and stops at 5.
    for (int i = 1; i <= 14; ++i) {
        ringsUpdate(time, level, beat, 2);
        EXPECT_EQ(level, std::min(i / 2, 5)) << i;
    }
    EXPECT_EQ(beat, 4);
    // A missed beat is not made up: the beat row stays at 4 until that exact row is passed in.
    ringsUpdate(time, level, beat, 5);  // past the beat row: missed
    EXPECT_EQ(level, 5);
    EXPECT_EQ(beat, 4);
    ringsUpdate(time, level, beat, 4);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(beat, 8);
    ringsUpdate(time, level, beat, 4);  // the same row again is no beat any more
    EXPECT_EQ(beat, 8);
    beat = 60;
    ringsUpdate(time, level, beat, 60);
    EXPECT_EQ(beat, 0);  // wraps modulo 64
}

TEST(RingWindow, DisplacedThroughTheRingsInsideTheWindowOnly)
{
    const Tables t = buildTables();
    std::vector<uint8_t> rings(ringPictureCount * screenSize);
    ringsBuildPictures(rings.data());
    std::vector<uint8_t> picture(screenSize);
    for (int i = 0; i < screenSize; ++i)
        picture[i] = static_cast<uint8_t>(i * 7 + i / 320 * 3);
    // 150: 100 t / 78 = 192, where the sine entry is -39 and 4 (u + v) is negative.
    for (const int32_t time : {0, 1, 150, 999, 100000}) {
        for (const int level : {0, 5}) {
            SCOPED_TRACE(testing::Message() << "t " << time << " level " << level);
            const uint8_t* ring = rings.data() + level * screenSize;
            std::vector<uint8_t> target(screenSize, 0xEE);
            ringsDrawWindow(target.data(), ring, picture.data(), t.sin, t.cos, time);
            // Both offsets are fixed for a frame; only the ring value varies by pixel. Time 150
            // gives indices 192 and 405 % 256 = 149.
            const int u = t.sin[(100 * time / 78) % 256];
            const int w = t.cos[(100 * time / 37) % 256];
            for (int y = 0; y < screenHeight; ++y)
                for (int x = 0; x < screenWidth; ++x) {
                    // The margins of 40 columns and 20 rows exceed the largest shifts, 39 and 19,
                    // so source columns stay within 1..318 and rows within 1..198. Outside the
                    // window the 0xEE fill must survive.
                    const bool inside = y >= 20 && y < 180 && x >= 40 && x < 280;
                    uint8_t expected = 0xEE;
                    if (inside) {
                        const int v = ring[y * screenWidth + x];
                        // The remainder of a negative number is negative in C++, hence the added
                        // 256: u = -39 and v = 0 give -156, then index 100.
                        const int dx = t.sin[((4 * (u + v)) % 256 + 256) % 256];
                        const int dy = t.cos[((4 * (w + v)) % 256 + 256) % 256];
                        expected = picture[(y + dy) * screenWidth + x + dx];
                    }
                    ASSERT_EQ(target[y * screenWidth + x], expected) << y << " " << x;
                }
        }
    }
}

}  // namespace
