#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/random.h"
#include "display/display.h"
#include "samples.h"
#include "scenes/lens.h"

namespace {

std::vector<int32_t> tableFor(const std::vector<uint8_t>& mask, int32_t untouched = 0)
{
    std::vector<int32_t> table(lensArea, untouched);
    lensBuildTable(mask.data(), table.data());
    return table;
}

// The refraction evaluated apart from the scene: the single-precision root taken in single
// precision, then the reciprocal and each product in double, truncated toward zero.
int32_t referenceEntry(int i, int j)
{
    const int x = i - 64;
    const int y = j - 64;
    float r = std::sqrt(static_cast<float>(std::abs(4900 - x * x - y * y)));
    if (r == 0.0f)
        r = 9.999999747378752e-06f;
    const double q = 1.0 / static_cast<double>(r);
    const double u = std::trunc(static_cast<double>(30 * x) * q + 64.0);
    const double v = std::trunc(static_cast<double>(30 * y) * q + 64.0);
    if (u < 0.0 || u > 127.0 || v < 0.0 || v > 127.0)
        return i + 320 * j;
    return static_cast<int32_t>(u) + 320 * static_cast<int32_t>(v);
}

TEST(LensTable, ExamplesAndTheEntriesThatHangOnTruncation)
{
    const std::vector<int32_t> table = tableFor(std::vector<uint8_t>(lensArea, 1));
    struct Case {
        int i, j;
        int32_t entry;
    } cases[] = {
        {64, 64, 64 + 320 * 64},    // the centre maps to itself
        {124, 84, 124 + 320 * 84},  // x 60, y 20: r 30, u 124, v 84
        {96, 64, 79 + 320 * 64},    // x 32: magnified, u 79 instead of 96
        {56, 1, 55 + 320 * 0},      // v -0.19 truncates to 0, not to -1 (which would fall back)
        {1, 56, 0 + 320 * 55},
        {0, 64, 0 + 320 * 64},      // x -64: u -3.7, so the pixel shows what lies under it
        {106, 120, 106 + 320 * 120},  // x 42, y 56 lie on the sphere: r 0.00001, far outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(table[c.j * lensSize + c.i], c.entry) << c.i << " " << c.j;
    // Every entry, and away from integer results an exact evaluation agrees.
    int exactChecked = 0;
    for (int j = 0; j < lensSize; ++j)
        for (int i = 0; i < lensSize; ++i) {
            ASSERT_EQ(table[j * lensSize + i], referenceEntry(i, j)) << i << " " << j;
            const int x = i - 64;
            const int y = j - 64;
            const int e = std::abs(4900 - x * x - y * y);
            if (e == 0)
                continue;
            const long double r = static_cast<float>(std::sqrt(static_cast<long double>(e)));
            const long double u = 30.0L * x / r + 64.0L;
            const long double v = 30.0L * y / r + 64.0L;
            auto borderline = [](long double w) { return std::fabs(w - std::round(w)) < 1e-9L; };
            if (borderline(u) || borderline(v))
                continue;
            const long double tu = std::trunc(u);
            const long double tv = std::trunc(v);
            const bool inside = tu >= 0 && tu <= 127 && tv >= 0 && tv <= 127;
            const long double entry = inside ? tu + 320 * tv : i + 320 * j;
            ASSERT_EQ(table[j * lensSize + i], entry) << i << " " << j;
            ++exactChecked;
        }
    EXPECT_GT(exactChecked, 15900);
}

TEST(LensTable, OnlyEntriesInsideTheMaskAreWritten)
{
    std::vector<uint8_t> mask(lensArea);
    for (int k = 0; k < lensArea; ++k)
        mask[k] = static_cast<uint8_t>((k * 7 + k / lensSize) % 3 == 0 ? 0 : k % 251 + 1);
    const std::vector<int32_t> table = tableFor(mask, -7);
    for (int j = 0; j < lensSize; ++j)
        for (int i = 0; i < lensSize; ++i) {
            const int k = j * lensSize + i;
            ASSERT_EQ(table[k], mask[k] ? referenceEntry(i, j) : -7) << i << " " << j;
        }
}

TEST(LensBeats, FirstLengthIsASixteenthOfTheRevealAndNeverZero)
{
    // Below 16 refreshes (an Esc in the reveal, or a song already past it) the length stays 1.
    const std::pair<int32_t, int32_t> cases[] = {{512, 32}, {200, 12}, {32, 2}, {31, 1}, {16, 1}, {15, 1}, {0, 1}};
    for (const auto& [reveal, length] : cases) {
        const LensBeat beat = lensBeatStart(reveal);
        EXPECT_EQ(beat.beatLength, length) << reveal;
        EXPECT_EQ(beat.beatPhase, 0);
        EXPECT_EQ(beat.lensTime, 0);
        EXPECT_EQ(beat.lastBeatTime, 0);
        EXPECT_EQ(beat.nextBeatRow, 4);
    }
}

TEST(LensBeats, TakenOnlyOnTheExactRowAndMeasuredFromTheLastOne)
{
    LensBeat beat = lensBeatStart(80);  // 5 refreshes a beat
    std::vector<int32_t> phases;
    auto run = [&](uint32_t row, int refreshes) {
        for (int k = 0; k < refreshes; ++k) {
            lensUpdate(beat, row);
            phases.push_back(beat.beatPhase);
        }
    };
    // Row 4 passes unseen: the phase keeps wrapping at the first estimate.
    run(2, 3);
    run(5, 4);
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 2, 3, 4, 0, 1, 2}));
    EXPECT_EQ(beat.nextBeatRow, 4);
    EXPECT_EQ(beat.beatLength, 5);
    // The first beat measures from the scene's start, here 8 refreshes.
    phases.clear();
    run(4, 2);
    EXPECT_EQ(phases, (std::vector<int32_t>{0, 1}));  // the same row again is no second beat
    EXPECT_EQ(beat.beatLength, 8);
    EXPECT_EQ(beat.lastBeatTime, 8);
    EXPECT_EQ(beat.nextBeatRow, 8);
    // A catch-up of three refreshes on the beat row: the beat on the first, and the new length
    // rules the wrap at once.
    phases.clear();
    run(8, 3);
    EXPECT_EQ(phases, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(beat.lensTime, 12);
    EXPECT_EQ(beat.beatLength, 2);
    EXPECT_EQ(beat.lastBeatTime, 10);
    EXPECT_EQ(beat.nextBeatRow, 12);
    // The beat row wraps modulo 64.
    beat.nextBeatRow = 60;
    run(60, 1);
    EXPECT_EQ(beat.nextBeatRow, 0);
    EXPECT_EQ(beat.beatLength, 3);
    run(0, 1);
    EXPECT_EQ(beat.nextBeatRow, 4);
    EXPECT_EQ(beat.beatLength, 1);  // a beat one refresh after the last: the shortest there is
}

TEST(LensBackground, BandWidensByRowsOfFourUntilRow32OrPosition8)
{
    const std::vector<uint8_t> picture = samples::noise(screenSize, 5);
    struct Case {
        uint32_t position, row;
        int first;  // first canvas row copied; the band ends at 199 - first
    } cases[] = {
        {7, 0, 94},  {7, 3, 94},  {7, 4, 82},  {7, 7, 82},  {7, 8, 70},  {7, 12, 58}, {7, 16, 46},
        {7, 20, 34}, {7, 24, 22}, {7, 28, 10}, {7, 31, 10}, {7, 32, 0},  {7, 63, 0},  {0, 5, 82},
        {6, 30, 10}, {8, 0, 0},   {8, 40, 0},  {9, 3, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> canvas(screenSize, 0xEE);
        lensDrawBackground(canvas.data(), picture.data(), c.position, c.row);
        for (int y = 0; y < screenHeight; ++y) {
            const bool inBand = y >= c.first && y <= 199 - c.first;
            for (int x = 0; x < screenWidth; ++x)
                ASSERT_EQ(canvas[y * screenWidth + x], inBand ? picture[y * screenWidth + x] : 0xEE)
                    << c.position << " " << c.row << ": " << y << " " << x;
        }
    }
}

TEST(LensPosition, SweepsOver400RefreshesAndBouncesOnTheBeat)
{
    // Truncated near-integers: the cosine at T 300 and some sines a hair below the integer.
    const std::pair<int32_t, int32_t> lefts[] = {{0, 186}, {100, 96}, {200, 6}, {300, 95}, {400, 186}, {50, 159}};
    for (const auto& [t, left] : lefts)
        EXPECT_EQ(lensLeft(t), left) << t;
    struct Top {
        int32_t phase, length, top;
    } tops[] = {{0, 1, 72}, {0, 12, 72}, {1, 2, 4}, {6, 12, 4}, {1, 6, 38}, {5, 6, 37},
                {2, 12, 38}, {10, 12, 37}, {3, 18, 37}, {15, 18, 38}, {3, 12, 23}};
    for (const Top& c : tops)
        EXPECT_EQ(lensTop(c.phase, c.length), c.top) << c.phase << "/" << c.length;

    const long double pi = 3.141592653589793L;
    auto borderline = [](long double w) { return std::fabs(w - std::round(w)) < 1e-9L; };
    for (int32_t t = 0; t < 4000; ++t) {
        const long double left = 96.0L + 90.0L * std::cos(t * pi * 0.005L);
        ASSERT_GE(lensLeft(t), 6);
        ASSERT_LE(lensLeft(t), 186);
        if (!borderline(left)) {
            ASSERT_EQ(lensLeft(t), std::trunc(left)) << t;
        }
    }
    for (int32_t length = 1; length <= 300; ++length)
        for (int32_t phase = 0; phase < length; ++phase) {
            const long double top = 72.0L + 68.0L * std::sin(pi * (phase + length) / length);
            ASSERT_GE(lensTop(phase, length), 4);
            ASSERT_LE(lensTop(phase, length), 72);
            if (!borderline(top)) {
                ASSERT_EQ(lensTop(phase, length), std::trunc(top)) << phase << "/" << length;
            }
        }
}

TEST(LensDraw, MaskedPixelsThroughTheTableAtTheExtremePositions)
{
    // Masks: a disk with a hole and a notch (groups of four are mostly all in or all out); and one
    // our data never has, where the groups of four run through all sixteen patterns of inside and
    // outside (a gap inside a group whose two ends are in), with inside values from 1 to 255.
    std::vector<uint8_t> disk(lensArea);
    std::vector<uint8_t> patterns(lensArea);
    const std::vector<uint8_t> values = samples::noise(lensArea, 11);
    for (int j = 0; j < lensSize; ++j)
        for (int i = 0; i < lensSize; ++i) {
            const int d = (i - 64) * (i - 64) + (j - 64) * (j - 64);
            disk[j * lensSize + i] = d <= 63 * 63 && d > 100 && !(i > 100 && j < 30) ? 1 + (i & 3) : 0;
            const int group = (j * lensSize + i) / 4;
            const bool inside = (group + j) >> (i & 3) & 1;
            patterns[j * lensSize + i] = inside ? static_cast<uint8_t>(1 + values[j * lensSize + i] % 255) : 0;
        }
    const std::vector<int32_t> table = tableFor(std::vector<uint8_t>(lensArea, 1));
    const std::vector<uint8_t> picture = samples::noise(screenSize, 9);
    const std::pair<int32_t, int32_t> corners[] = {{6, 4}, {186, 72}, {6, 72}, {186, 4}, {101, 40}};
    for (const std::vector<uint8_t>* mask : {&disk, &patterns})
        for (const auto& [left, top] : corners) {
            const std::vector<uint8_t> background = samples::noise(screenSize, 10);
            std::vector<uint8_t> canvas = background;
            lensDraw(canvas.data(), picture.data(), mask->data(), table.data(), left, top);
            for (int y = 0; y < screenHeight; ++y)
                for (int x = 0; x < screenWidth; ++x) {
                    const int i = x - left;
                    const int j = y - top;
                    const bool lens = i >= 0 && i < lensSize && j >= 0 && j < lensSize && (*mask)[j * lensSize + i];
                    const int at = y * screenWidth + x;
                    const uint8_t expected =
                        lens ? picture[top * screenWidth + left + table[j * lensSize + i]] : background[at];
                    ASSERT_EQ(canvas[at], expected) << (mask == &disk ? "disk " : "patterns ") << left << "," << top
                                                    << ": " << x << " " << y;
                }
        }
}

TEST(LensBlanking, MaskBySongPositionAndRow)
{
    struct Case {
        uint32_t position, row;
        int32_t mask;
    } cases[] = {{0, 0, 7}, {7, 0, 7}, {7, 63, 7}, {8, 0, 3}, {8, 31, 3}, {8, 32, 1}, {8, 63, 1}, {9, 0, 3}, {12, 40, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(lensBlankMask(c.position, c.row), c.mask) << c.position << " " << c.row;
}

TEST(LensBlanking, TwoHundredDrawsACopyInRowOrderFromTheStartUpState)
{
    randomSeed(1);  // the start-up state, also when the cases share a process
    // The generator as the show defines it, kept apart from the one the scene draws from.
    uint32_t seed = 1;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) & 0x7FFF);
    };
    std::vector<int32_t> values(600);
    for (int32_t& v : values)
        v = next();
    EXPECT_EQ(values[0], 16838);
    EXPECT_EQ(values[1], 5758);
    EXPECT_EQ(values[2], 10113);

    std::vector<uint8_t> canvas(screenSize);
    for (int y = 0; y < screenHeight; ++y)
        std::fill_n(canvas.begin() + y * screenWidth, screenWidth, static_cast<uint8_t>(y + 1));
    const int32_t masks[] = {1, 7, 3};
    for (int copy = 0; copy < 3; ++copy) {
        std::vector<uint8_t> target(screenSize, 0xEE);
        lensCopyBlanked(target.data(), canvas.data(), masks[copy]);
        if (copy == 0) {
            // 16838 and 5758 are even, 10113 odd.
            EXPECT_EQ(target[0], 0);
            EXPECT_EQ(target[screenWidth], 0);
            EXPECT_EQ(target[2 * screenWidth], 3);
        }
        int blanked = 0;
        for (int y = 0; y < screenHeight; ++y) {
            const bool kept = values[200 * copy + y] & masks[copy];
            blanked += !kept;
            const uint8_t expected = kept ? static_cast<uint8_t>(y + 1) : 0;
            for (int x = 0; x < screenWidth; ++x)
                ASSERT_EQ(target[y * screenWidth + x], expected) << "copy " << copy << " row " << y;
        }
        EXPECT_GT(blanked, 0) << copy;
    }
    EXPECT_EQ(randomNext(), next());  // no draw besides one a row
}

}  // namespace
