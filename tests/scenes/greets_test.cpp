#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/random.h"
#include "display/display.h"
#include "samples.h"
#include "scenes/scene_fixture.h"
#include "scenes/greets.h"

namespace {

std::vector<int32_t> shiftTable()
{
    std::vector<int32_t> table(greetsShiftTableSize);
    greetsBuildShiftTable(table.data());
    return table;
}

// A field of values 0..999 from the noise bytes, every value of the table's range present.
std::vector<int32_t> noiseField(uint32_t seed)
{
    const std::vector<uint8_t> a = samples::noise(screenSize, seed);
    const std::vector<uint8_t> b = samples::noise(screenSize, seed + 1);
    std::vector<int32_t> field(screenSize);
    for (int i = 0; i < screenSize; ++i)
        field[i] = (a[i] * 256 + b[i]) % 1000;
    return field;
}

// The show's generator on its own: the same recurrence, for the expected draws.
struct Generator {
    uint32_t seed;
    int32_t next()
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) & 0x7FFF);
    }
};

// The field's smoothing value by value in one sweep.
void plainSmoothField(std::vector<int32_t>& field)
{
    for (int y = 1; y <= 198; ++y)
        for (int x = 1; x <= 318; ++x) {
            int32_t& v = field[y * 320 + x];
            v = (field[y * 320 + x + 1] + field[y * 320 + x - 1] + field[(y + 1) * 320 + x] + field[(y - 1) * 320 + x]) / 4;
        }
}

TEST(GreetsShiftTable, CriticalEntriesAndTheFormulaElsewhere)
{
    const std::vector<int32_t> table = shiftTable();
    const int atFifties[20] = {0, 0, -4, -1, 8, 0, -12, -1, 16, 0, -20, 0, 24, 0, -28, 0, 32, 0, -36, 0};
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(table[50 * k], atFifties[k]) << 50 * k;
    // Away from the multiples of 50 no entry lies near an integer, so an exact-valued evaluation
    // in extended precision must give the same floor.
    const long double pi = 3.14159265358979323846L;
    for (int i = 0; i < greetsShiftTableSize; ++i) {
        if (i % 50 == 0)
            continue;
        const long double v = 0.04L * i * std::cos(pi * i / 100);
        ASSERT_GT(std::fabs(v - std::round(v)), 1e-9L) << i;
        EXPECT_EQ(table[i], std::floor(v)) << i;
    }
}

TEST(GreetsShiftTable, QuietLowValuesAndTheExtremes)
{
    const std::vector<int32_t> table = shiftTable();
    EXPECT_TRUE(std::all_of(table.begin(), table.begin() + 51, [](int32_t d) { return d == 0; }));
    EXPECT_TRUE(std::all_of(table.begin() + 51, table.begin() + 151, [](int32_t d) { return d < 0; }));
    EXPECT_EQ(*std::min_element(table.begin() + 51, table.begin() + 151), -5);
    for (int i = 0; i < greetsShiftTableSize; ++i) {
        EXPECT_EQ(table[i] == -37, i == 901 || i == 902) << i;
        EXPECT_EQ(table[i] == 39, i >= 994) << i;
        EXPECT_TRUE(table[i] >= -37 && table[i] <= 39) << i;
    }
}

TEST(GreetsRamp, RisesFallsAndRisesAgainLeavingTheTopColours)
{
    const Palette before = fixture::distinctPalette(9);
    setPalette(before);
    greetsSetRamp();
    const Palette& p = colourRegisters();
    auto colour = [&](int i) { return std::vector<uint8_t>(p.begin() + 3 * i, p.begin() + 3 * i + 3); };
    EXPECT_EQ(colour(0), (std::vector<uint8_t>{13, 0, 0}));
    EXPECT_EQ(colour(10), (std::vector<uint8_t>{20, 6, 5}));
    EXPECT_EQ(colour(66), (std::vector<uint8_t>{62, 39, 33}));
    for (int i = 0; i <= 66; ++i) {
        EXPECT_EQ(colour(133 - i), colour(i)) << i;
        EXPECT_EQ(colour(133 + i), colour(i)) << i;
        for (int c = 0; i > 0 && c < 3; ++c)
            EXPECT_GE(p[3 * i + c], p[3 * (i - 1) + c]) << i;
    }
    EXPECT_TRUE(std::equal(before.begin() + 600, before.end(), p.begin() + 600));
}

TEST(GreetsStamp, TwentyBlobsOf121DrawsRowByRow)
{
    // Positions in double as the scene takes them: where a sine or cosine is 0 the truncation
    // hangs on the sign of the double result (t = 200, blob 0 lies on one).
    const double pi = 3.141592653589793;
    for (const int32_t t : {200, 201, 777, 100000}) {
        SCOPED_TRACE(t);
        const uint32_t start = 4242u + static_cast<uint32_t>(t);
        randomSeed(start);
        std::vector<int32_t> field(screenSize, 5);
        greetsStamp(field.data(), t);

        Generator generator{start};
        std::vector<int32_t> expected(screenSize, 5);
        for (int k = 0; k < 20; ++k) {
            const double s = t + k;
            const int cx = static_cast<int>(160.0 + std::cos(s * pi / (10 + 9 * k)) * (50 + 5 * k));
            const int cy = static_cast<int>(100.0 + std::sin(s * pi / (10 + 5 * k)) * (5 + 2 * k));
            ASSERT_TRUE(cx >= 15 && cx <= 305 && cy >= 57 && cy <= 143) << k;
            for (int dy = -4; dy <= 6; ++dy)
                for (int dx = -4; dx <= 6; ++dx)
                    expected[(cy + dy) * screenWidth + cx + dx] = 999 - generator.next() % 250;
        }
        EXPECT_EQ(field, expected);
        EXPECT_EQ(randomNext(), generator.next());  // exactly 20 x 121 numbers taken
    }
}

TEST(GreetsField, SmoothedInPlaceLikeThePlainSweep)
{
    std::vector<int32_t> field = noiseField(5);
    std::vector<int32_t> expected = field;
    plainSmoothField(expected);
    greetsSmoothField(field.data());
    EXPECT_EQ(field, expected);
}

TEST(GreetsField, ZeroBandsAroundTheRipplesLikeThePlainSweep)
{
    // Nonzero rows first..last of noise, zero elsewhere: the rows skipped above and below, the
    // values the sweep carries down past the last nonzero row, and the border rows themselves.
    struct Band {
        int first;
        int last;
    } bands[] = {{40, 150}, {0, 0}, {199, 199}, {1, 1}, {198, 198}, {100, 100}, {0, 199}, {200, 199}};
    for (const Band& band : bands) {
        std::vector<int32_t> field = noiseField(7);
        for (int y = 0; y < 200; ++y)
            if (y < band.first || y > band.last)
                std::fill_n(field.begin() + y * 320, 320, 0);
        std::vector<int32_t> expected = field;
        plainSmoothField(expected);
        greetsSmoothField(field.data());
        EXPECT_EQ(field, expected) << band.first << ".." << band.last;
    }
}

TEST(GreetsField, StaysWithinTheTableAndKeepsItsBorderAtZero)
{
    const std::vector<int32_t> table = shiftTable();
    std::vector<int32_t> field(screenSize);
    std::vector<uint8_t> frame(screenSize);
    greetsFillBackground(frame.data());
    int32_t low = 0;
    int32_t high = 0;
    for (int32_t t = 200; t < 800; ++t) {  // by then the field has spread as far as it goes
        greetsDraw(frame.data(), field.data(), table.data(), t);
        const auto [lo, hi] = std::minmax_element(field.begin(), field.end());
        low = std::min(low, *lo);
        high = std::max(high, *hi);
    }
    EXPECT_EQ(low, 0);
    EXPECT_GE(high, 750);
    EXPECT_LE(high, 999);
    for (int x = 0; x < screenWidth; ++x)
        ASSERT_TRUE(field[x] == 0 && field[199 * screenWidth + x] == 0) << x;
    for (int y = 0; y < screenHeight; ++y)
        ASSERT_TRUE(field[y * screenWidth] == 0 && field[y * screenWidth + 319] == 0) << y;
}

// The rendering pixel by pixel, clipped to the frame's rows.
void plainRender(uint8_t* frame, const int32_t* field, const std::vector<int32_t>& table)
{
    for (int i = 1; i <= 198; ++i)
        for (int j = 0; j < 320; ++j) {
            const int d = table[field[i * 320 + j]];
            if (d == 0)
                frame[i * 320 + j] = static_cast<uint8_t>(i);
            for (int r = i + d; r != i; r += d > 0 ? -1 : 1)
                if (r >= 0 && r < 200)
                    frame[r * 320 + j] = static_cast<uint8_t>(i);
        }
}

TEST(GreetsRender, LikeThePlainRunsOnAnyFieldAndFrame)
{
    const std::vector<int32_t> table = shiftTable();
    for (const uint32_t seed : {1u, 2u}) {
        // Smoothed noise for long mixed runs, raw noise for neighbours of any offsets.
        std::vector<int32_t> field = noiseField(seed);
        if (seed == 2)
            for (int pass = 0; pass < 4; ++pass)
                greetsSmoothField(field.data());
        std::vector<uint8_t> frame = samples::noise(screenSize, seed + 10);
        std::vector<uint8_t> expected = frame;
        plainRender(expected.data(), field.data(), table);
        greetsRender(frame.data(), field.data(), table.data());
        EXPECT_EQ(frame, expected) << seed;
    }
}

TEST(GreetsRender, QuietBlocksBesideLoudOnesAndATableWithoutAQuietStart)
{
    // Values 0..60: most 16-column blocks lie in the table's zero run (0..50), some reach past it.
    std::vector<int32_t> field = noiseField(3);
    for (int32_t& v : field)
        v = v % 8 == 0 ? 45 + v / 8 % 16 : v % 51;
    std::vector<int32_t> shifted = shiftTable();
    shifted[0] = -3;  // no zero run at all
    for (const std::vector<int32_t>& table : {shiftTable(), shifted}) {
        std::vector<uint8_t> frame = samples::noise(screenSize, 13);
        std::vector<uint8_t> expected = frame;
        plainRender(expected.data(), field.data(), table);
        greetsRender(frame.data(), field.data(), table.data());
        EXPECT_EQ(frame, expected) << table[0];
    }
}

TEST(GreetsRender, QuietFieldGivesTheGradientAndAMovedPixelKeepsItsOldColour)
{
    const std::vector<int32_t> table = shiftTable();
    std::vector<int32_t> field(screenSize, 50);  // offset 0 everywhere
    std::vector<uint8_t> frame(screenSize, 250);
    greetsRender(frame.data(), field.data(), table.data());
    std::vector<uint8_t> gradient(screenSize);
    greetsFillBackground(gradient.data());
    EXPECT_TRUE(std::equal(frame.begin() + 320, frame.end() - 320, gradient.begin() + 320));
    EXPECT_TRUE(std::all_of(frame.begin(), frame.begin() + 320, [](uint8_t c) { return c == 250; }));
    EXPECT_TRUE(std::all_of(frame.end() - 320, frame.end(), [](uint8_t c) { return c == 250; }));

    // Column 50, rows 100..110 reach 5 rows down: each row's run is overwritten by the later rows
    // but for the row just below it, so the column shows the rows moved down by one.
    int value = 0;
    while (table[value] != 5)
        ++value;
    std::fill(frame.begin(), frame.end(), 250);
    for (int y = 100; y <= 110; ++y)
        field[y * 320 + 50] = value;
    greetsRender(frame.data(), field.data(), table.data());
    EXPECT_EQ(frame[100 * 320 + 50], 250);  // the own pixel is skipped
    for (int y = 101; y <= 110; ++y)
        EXPECT_EQ(frame[y * 320 + 50], y - 1) << y;
    for (int y = 111; y <= 198; ++y)
        EXPECT_EQ(frame[y * 320 + 50], y) << y;
    EXPECT_EQ(frame[99 * 320 + 50], 99);
    EXPECT_EQ(frame[100 * 320 + 49], 100);
}

TEST(GreetsRender, RunsPastTheTopAndBottomRowsAreClipped)
{
    const std::vector<int32_t> table = shiftTable();
    std::vector<int32_t> field(screenSize);
    for (int x = 0; x < 320; ++x) {
        field[1 * 320 + x] = 901;    // 37 rows up from row 1
        field[198 * 320 + x] = 999;  // 39 rows down from row 198
    }
    // Guard bytes on both sides of the frame must stay as they were.
    constexpr int guard = 40 * 320;
    std::vector<uint8_t> buffer(guard + screenSize + guard, 77);
    uint8_t* frame = buffer.data() + guard;
    greetsRender(frame, field.data(), table.data());
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + guard, [](uint8_t c) { return c == 77; }));
    EXPECT_TRUE(std::all_of(buffer.end() - guard, buffer.end(), [](uint8_t c) { return c == 77; }));
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(frame[x], 1) << x;
        EXPECT_EQ(frame[320 + x], 77) << x;              // row 1 moved up
        EXPECT_EQ(frame[198 * 320 + x], 77) << x;        // row 198 moved down
        EXPECT_EQ(frame[199 * 320 + x], 198) << x;
    }
}

TEST(GreetsFrame, SmoothedInPlaceAsOneLineOfBytes)
{
    std::vector<uint8_t> frame = samples::noise(screenSize, 8);
    std::vector<uint8_t> expected = frame;
    for (int p = 320; p <= 198 * 320 + 319; ++p)
        expected[p] = static_cast<uint8_t>((expected[p + 1] + expected[p - 1] + expected[p + 320] + expected[p - 320]) >> 2);
    greetsSmoothFrame(frame.data());
    EXPECT_EQ(frame, expected);

    // The last byte of row 1 takes the first byte of row 2 as its right neighbour.
    std::vector<uint8_t> lone(screenSize);
    lone[2 * 320] = 200;
    greetsSmoothFrame(lone.data());
    EXPECT_EQ(lone[2 * 320 - 1], 50);
    EXPECT_EQ(lone[2 * 320], 25);  // its left and upper neighbours already took 50 each
}

TEST(GreetsFrame, UntouchedGradientBandsLikeThePlainSweep)
{
    // The gradient with noise in rows first..last: the settled rows above and below the noise,
    // rows that settle again below it, and gradients broken by a single pixel.
    struct Case {
        int first;
        int last;
        int brokenPixel;  // -1: none
    } cases[] = {{60, 140, -1}, {0, 0, -1}, {199, 199, -1}, {1, 3, -1}, {200, 199, -1},
                 {200, 199, 50 * 320 + 319}, {200, 199, 120 * 320}, {200, 199, 0}};
    const std::vector<uint8_t> noise = samples::noise(screenSize, 9);
    for (const Case& c : cases) {
        std::vector<uint8_t> frame(screenSize);
        greetsFillBackground(frame.data());
        for (int p = 0; p < screenSize; ++p)
            if (p / 320 >= c.first && p / 320 <= c.last)
                frame[p] = noise[p];
        if (c.brokenPixel >= 0)
            frame[c.brokenPixel] = static_cast<uint8_t>(frame[c.brokenPixel] + 1);
        std::vector<uint8_t> expected = frame;
        for (int p = 320; p <= 198 * 320 + 319; ++p)
            expected[p] = static_cast<uint8_t>((expected[p + 1] + expected[p - 1] + expected[p + 320] + expected[p - 320]) >> 2);
        greetsSmoothFrame(frame.data());
        EXPECT_EQ(frame, expected) << c.first << ".." << c.last << " broken " << c.brokenPixel;
    }
}

TEST(GreetsOverlay, InkOfTheGreetingExceptOnTheLastRowOfEachBeat)
{
    std::vector<uint8_t> picture = samples::noise(greetsPictureBytes, 4);
    for (uint8_t& b : picture)
        b = b % 3 == 0 ? 0 : b;  // background between the ink
    const std::vector<uint8_t> frame = samples::noise(screenSize, 6);
    auto withGreeting = [&](int g) {
        std::vector<uint8_t> expected = frame;
        for (int l = 0; l < 10; ++l)
            for (int n = 0; n < 78; ++n)
                if (picture[858 * g + 78 * l + n])
                    expected[(186 + l) * 320 + 227 + n] = static_cast<uint8_t>(l);
        return expected;
    };
    struct Case {
        int32_t greetIndex;
        uint32_t row;
        bool shown;
    } cases[] = {{0, 16, true}, {0, 18, true}, {0, 19, false}, {3, 3, false}, {14, 61, true},
                 {14, 63, false}, {-1, 16, false}, {15, 0, false}, {40, 0, false}, {7, 0, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> out = frame;
        greetsOverlay(out.data(), picture.data(), c.greetIndex, c.row);
        EXPECT_EQ(out, c.shown ? withGreeting(c.greetIndex) : frame) << c.greetIndex << " row " << c.row;
    }
}

TEST(GreetsBeats, OneGreetingPerExactBeatRow)
{
    int32_t time = 200;
    int32_t beat = 16;
    int32_t index = -1;
    struct Step {
        uint32_t row;
        int32_t index;
        int32_t beat;
    } steps[] = {
        {15, -1, 16}, {16, 0, 20}, {16, 0, 20}, {16, 0, 20},  // a long row: one greeting
        {19, 0, 20},  {21, 0, 20},                            // row 20 skipped: missed
        {20, 1, 24},  {24, 2, 28},  {60, 2, 28},
    };
    for (const Step& s : steps) {
        greetsUpdate(time, beat, index, s.row);
        EXPECT_EQ(index, s.index) << s.row;
        EXPECT_EQ(beat, s.beat) << s.row;
    }
    EXPECT_EQ(time, 209);
    beat = 60;
    greetsUpdate(time, beat, index, 60);
    EXPECT_EQ(beat, 0);  // wraps modulo 64
}

}  // namespace
