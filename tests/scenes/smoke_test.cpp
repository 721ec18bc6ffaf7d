/*
 * Checks the smoke scene's building blocks directly, without a virtual machine or a song: the row
 * and frame tables, the tile cut and blur, the clipped tile drawing, and the reveal window with
 * its wobble. Frame data is one flat buffer that smokeCutTiles fills for frame 0 and
 * smokeBuildFrames extends by blurring, so the cut has to come first when both are used. The
 * drawing tests feed in pictures whose pixel values name their source row, so one screen byte
 * tells where it was read from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/display.h"
#include "scenes/smoke.h"

namespace {

struct StepTables {
    std::vector<int32_t> rows = std::vector<int32_t>(smokeSteps);
    std::vector<uint8_t> frames = std::vector<uint8_t>(smokeSteps);
};

// smokeBuildFrames makes the blurred frames and the step tables in one call, so it needs a
// full-size frame buffer even when only the tables are wanted. The buffer starts zeroed and is
// dropped on return.
StepTables buildStepTables()
{
    StepTables tables;
    std::vector<uint8_t> blur(smokeFramesBytes);
    smokeBuildFrames(blur.data(), tables.rows.data(), tables.frames.data());
    return tables;
}

// The buffer is ordered by frame, then tile, then row, then column. The result is a reference, so
// tests also write through it; indices are not checked.
uint8_t& pixel(std::vector<uint8_t>& frames, int f, int t, int r, int x)
{
    return frames[f * smokeFrameBytes + t * smokeTileBytes + r * smokeTileWidth + x];
}

TEST(SmokeTables, SampleRowsAndFrames)
{
    const StepTables tables = buildStepTables();
    const int32_t firstRows[] = {-32, -31, -30, -29, -28, -26, -25, -24};
    const int32_t lastRows[] = {158, 159, 160, 161, 163, 164, 165, 166};
    const int firstFrames[] = {63, 63, 62, 61, 60, 60, 59, 58};
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(tables.rows[j], firstRows[j]) << j;
        EXPECT_EQ(tables.rows[248 + j], lastRows[j]) << 248 + j;
        EXPECT_EQ(tables.frames[j], firstFrames[j]) << j;
    }
    EXPECT_EQ(tables.rows[127], 67);
    EXPECT_EQ(tables.rows[128], 67);
    EXPECT_EQ(tables.frames[255], 63);
    for (int j = 0; j < smokeSteps; ++j) {
        // Checks both directions: frame 1 at steps 114 to 141 and nowhere else. At step 114 the
        // sine is about 0.9853, and 63 times that floors to 62, giving 63 - 62 = 1; step 113 gives
        // 61 and so frame 2.
        EXPECT_EQ(tables.frames[j] == 1, j >= 114 && j <= 141) << j;
        EXPECT_GE(tables.frames[j], 1) << j;
        EXPECT_LE(tables.frames[j], 63) << j;
        if (j > 0) {
            // The rows climb at most 100 * pi / 256, about 1.23, per step, so after flooring two
            // neighbours differ by 2 at the most.
            EXPECT_LE(std::abs(tables.rows[j] - tables.rows[j - 1]), 2) << j;
        }
    }
}

TEST(SmokeTables, WholeTablesFollowTheFormulas)
{
    // Rows: "double or better" must agree, so extended precision is an independent check. Pi to
    // every digit a long double may hold (64 bits on x86-64, 113 on arm64): with fewer, the
    // quarter turn's sine falls short of 1 where the long double is precise enough to see it.
    const StepTables tables = buildStepTables();
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int j = 0; j < smokeSteps; ++j) {
        const long double s = std::sin(j * pi * 0.00390625L);
        const int32_t floorRows = static_cast<int32_t>(std::floor(100.0L * s));
        // The halves meet without a jump: step 127 gives 99 - 32 = 67, and step 128 gives 167 -
        // 100 = 67. A sine just under 1 at step 128 would floor to 99 and give 68.
        EXPECT_EQ(tables.rows[j], j < 128 ? floorRows - 32 : 167 - floorRows) << j;
        if (j < 128) {
            const double rounded = static_cast<double>(s);
            EXPECT_EQ(tables.frames[j], 63 - static_cast<int>(std::floor(63.0 * rounded))) << j;
        } else {
            // The second half mirrors the first instead of using the formula. At step 128 the
            // formula would give 63 - 63 = 0, the unblurred frame; the mirror takes step 127's
            // value, 1.
            EXPECT_EQ(tables.frames[j], tables.frames[255 - j]) << j;
        }
    }
}

TEST(SmokeFrames, CutCopiesTheSevenBlocksIntoFrameZero)
{
    std::vector<uint8_t> picture(screenSize);
    // Neighbouring pixels differ by one column or one row (320 mod 251 is 69), so a cut that is
    // off by one in either direction shows up.
    for (int i = 0; i < screenSize; ++i)
        picture[i] = static_cast<uint8_t>(1 + i % 251);  // never 0
    std::vector<uint8_t> frames(smokeFramesBytes);
    smokeCutTiles(picture.data(), frames.data());
    for (int t = 0; t < smokeTileCount; ++t)
        for (int r = 0; r < smokeTileHeight; ++r)
            for (int x = 0; x < smokeTileWidth; ++x) {
                // The block is 57 rows by 33 columns. Its first pixel, at tile row 3 and column 6,
                // comes from picture row 1, column 1 + 34 * t, so one picture column is skipped
                // between blocks.
                const bool inside = r >= 3 && r <= 59 && x >= 6 && x <= 38;
                const uint8_t expected = inside ? picture[(r - 2) * screenWidth + (x - 5) + 34 * t] : 0;
                ASSERT_EQ(pixel(frames, 0, t, r, x), expected) << t << " " << r << " " << x;
            }
    for (int i = smokeFrameBytes; i < smokeFramesBytes; ++i)
        ASSERT_EQ(frames[i], 0) << i;
}

TEST(SmokeFrames, BlurAveragesTheEightNeighboursAndKeepsTheBorderZero)
{
    std::vector<uint8_t> frames(smokeFramesBytes);
    std::fill_n(frames.begin(), smokeFrameBytes, 255);  // frame 0, border included
    pixel(frames, 0, 3, 10, 20) = 0;                     // a dark hole in tile 3
    std::vector<int32_t> rows(smokeSteps);
    std::vector<uint8_t> frameTable(smokeSteps);
    smokeBuildFrames(frames.data(), rows.data(), frameTable.data());

    // Frame 1: the hole itself is not part of its own sum; its neighbours lose 255/8.
    EXPECT_EQ(pixel(frames, 1, 3, 10, 20), 255);
    // Seven lit neighbours of eight: 1785 / 8 truncates to 223.
    EXPECT_EQ(pixel(frames, 1, 3, 9, 19), (7 * 255) / 8);
    EXPECT_EQ(pixel(frames, 1, 3, 11, 21), (7 * 255) / 8);
    // Next to the border three neighbours are 255 in frame 0 (whose border is 255 here) ...
    EXPECT_EQ(pixel(frames, 1, 0, 1, 1), 255);
    // ... but frame 1's border is 0: in frame 2 a corner pixel has three lit neighbours of eight.
    EXPECT_EQ(pixel(frames, 2, 0, 1, 1), (3 * 255) / 8);
    for (int f = 1; f < smokeFrameCount; ++f)
        for (int t = 0; t < smokeTileCount; ++t)
            for (int i = 0; i < smokeTileHeight; ++i)
                for (int x = 0; x < smokeTileWidth; ++x)
                    if (i == 0 || i == smokeTileHeight - 1 || x == 0 || x == smokeTileWidth - 1) {
                        ASSERT_EQ(pixel(frames, f, t, i, x), 0) << f << " " << t << " " << i << " " << x;
                    }
}

// Frames whose pixel value names its tile row (1 + row), so a drawn screen row tells which row it got.
std::vector<uint8_t> rowNumberedFrames()
{
    std::vector<uint8_t> frames(smokeFramesBytes);
    for (int f = 0; f < smokeFrameCount; ++f)
        for (int t = 0; t < smokeTileCount; ++t)
            for (int r = 0; r < smokeTileHeight; ++r)
                for (int x = 0; x < smokeTileWidth; ++x)
                    pixel(frames, f, t, r, x) = static_cast<uint8_t>(1 + r + 100 * (f == 5));
    // Frame 5 holds 101 to 164 and the other frames 1 to 64, so a pixel taken from the wrong frame
    // is noticed too. Neither range contains the 0xEE that the tests use for untouched pixels.
    return frames;
}

TEST(SmokeTile, ClippedAtTheTopAndBottomOfTheScreen)
{
    const std::vector<uint8_t> frames = rowNumberedFrames();
    struct Case {
        int32_t top;
        int32_t slot;
        int firstTileRow;  // the first tile row that lands on the screen
        int lastTileRow;
    } cases[] = {{-32, 0, 32, 63}, {166, 6, 0, 33}, {-64, 2, 64, 63}, {200, 3, 64, 63}, {10, 4, 0, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " slot " << c.slot);
        std::vector<uint8_t> target(screenSize, 0xEE);
        drawSmokeTile(target.data(), frames.data(), c.top, c.slot, 5);
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                // k is the tile row that would land on screen row y.
                const int k = y - c.top;
                const bool drawn = k >= c.firstTileRow && k <= c.lastTileRow && x >= 45 * c.slot + 2 &&
                                   x <= 45 * c.slot + 46;
                ASSERT_EQ(target[y * screenWidth + x], drawn ? 101 + k : 0xEE) << y << " " << x;
            }
    }
}

TEST(SmokeTile, ColumnsDrawOnlyStepsInRange)
{
    const std::vector<uint8_t> frames = rowNumberedFrames();
    std::vector<int32_t> rows(smokeSteps, 0);
    std::vector<uint8_t> frameTable(smokeSteps, 5);
    // Covers both ends of the range, 0 and 255, and the values just outside, -1 and 256. The
    // tables hold 256 entries, so a step outside must be skipped before it is used as an index.
    const int32_t steps[smokeTileCount] = {256, 0, -1, 255, -20, 300, 17};
    std::vector<uint8_t> target(screenSize, 0xEE);
    drawSmokeColumns(target.data(), frames.data(), rows.data(), frameTable.data(), steps);
    for (int slot = 0; slot < smokeTileCount; ++slot) {
        const bool drawn = steps[slot] >= 0 && steps[slot] <= 255;
        EXPECT_EQ(target[45 * slot + 2], drawn ? 101 : 0xEE) << slot;
    }
    EXPECT_EQ(target[0], 0xEE);
    EXPECT_EQ(target[1], 0xEE);
    // Slot 6 is drawn here and ends at column 45 * 6 + 46 = 316, so this is the first column to
    // its right.
    EXPECT_EQ(target[317], 0xEE);
}

TEST(SmokeReveal, WindowAndWobbleByRevealSize)
{
    // Source row r holds r + 1, so 0 on the screen means a blank row.
    std::vector<uint8_t> picture(screenSize);
    for (int r = 0; r < screenHeight; ++r)
        std::fill_n(picture.begin() + r * screenWidth, screenWidth, static_cast<uint8_t>(r + 1));
    for (const int32_t t : {-50, -1, 0, 1, 30, 99, 100, 101, 400}) {
        SCOPED_TRACE(t);
        // Blank rows must be written as 0, not skipped: a leftover 0xEE would read as source row
        // 237, too far from any screen row to pass the distance check.
        std::vector<uint8_t> target(screenSize, 0xEE);
        drawReveal(target.data(), picture.data(), t);
        int shown = 0;
        for (int y = 0; y < screenHeight; ++y) {
            const uint8_t* row = target.data() + y * screenWidth;
            for (int x = 1; x < screenWidth; ++x)
                ASSERT_EQ(row[x], row[0]) << y;
            if (row[0] == 0)
                continue;
            ++shown;
            const int source = row[0] - 1;
            EXPECT_LE(std::abs(source - y), 10) << y;
            // The window is tested on the source row after the wobble, not on the screen row, and
            // both limits are exclusive: t = 1 admits only source row 100. From t = 100 on there
            // is no limit, so row 0 shows as well.
            EXPECT_TRUE(t >= 100 || (source > 100 - t && source < 100 + t)) << y;
        }
        // -1 means no exact count: in a partly open window the wobble can repeat or skip source
        // rows at the edges.
        const int expectedShown = t <= 0 ? 0 : t >= 100 ? screenHeight : -1;
        if (expectedShown >= 0) {
            EXPECT_EQ(shown, expectedShown);
        } else {
            EXPECT_GT(shown, 0);
            EXPECT_LT(shown, screenHeight);
        }
    }
}

TEST(SmokeReveal, WobbleValues)
{
    std::vector<uint8_t> picture(screenSize);
    for (int r = 0; r < screenHeight; ++r)
        std::fill_n(picture.begin() + r * screenWidth, screenWidth, static_cast<uint8_t>(r + 1));
    // The source row is y plus the wobble truncated toward zero. For t = 135 that is 100 - 9 = 91,
    // where rounding down would give 90.
    struct Case {
        int32_t t;
        int y;
        int source;
    } cases[] = {
        {100, 0, 0},      // no wobble at the top row
        {100, 199, 199},  // nor at the bottom (0.118)
        {100, 100, 104},  // 4.34
        {135, 100, 91},   // -9.01 truncates toward zero, to -9
        {30, 100, 96},    // -4.34 to -4
        {140, 40, 45},    // 5.73
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> target(screenSize);
        drawReveal(target.data(), picture.data(), c.t);
        EXPECT_EQ(target[c.y * screenWidth] - 1, c.source) << c.t << " " << c.y;
    }
}

}  // namespace
