/*
 * Checks the grid's arithmetic routine by routine: the update of scale and time, the centre's
 * path, the projected control points, the fill of one textured cell and the drawing of all cells.
 * Expected values come from small worked tables or from a second, plainer computation, in long
 * double for the points and in 64-bit integers for the cells. The checks build on each other:
 * fillGridCell is compared with referenceCell, and gridDraw is then compared with both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/display.h"
#include "samples.h"
#include "scenes/grid.h"

namespace {

// The texel column or row at (u, v), so that a pixel tells where the interpolation stood.
std::vector<uint8_t> coordinateTexture(bool rows)
{
    std::vector<uint8_t> texture(gridTextureBytes);
    for (int v = 0; v < gridTextureSide; ++v)
        for (int u = 0; u < gridTextureSide; ++u)
            texture[v * gridTextureSide + u] = static_cast<uint8_t>(rows ? v : u);
    return texture;
}

// C++ division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ: -8192 / 65536 gives -1 here instead of 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
// The remainder of a negative number is negative or zero, so 128 is added before the second
// remainder: -1 becomes 127 and -128 becomes 0.
int wrap(int64_t texel) { return static_cast<int>(((texel % 128) + 128) % 128); }

// Time gains 1 whatever the row. Scale gains 0.5 unless the row is divisible by 4, row 0 included,
// where it becomes 2.0 from any value.
TEST(GridUpdate, ScaleRisesByHalfAndIsHeldOnEveryFourthRow)
{
    struct Case {
        float scale;
        uint32_t row;
        float expected;
    } cases[] = {{1.5f, 1, 2.0f},  {2.0f, 1, 2.5f}, {6.0f, 3, 6.5f},  {6.5f, 4, 2.0f},  {6.5f, 0, 2.0f},
                 {6.5f, 60, 2.0f}, {2.0f, 63, 2.5f}, {1.5f, 8, 2.0f},
                 // Where a single precision sum of 0.5 rounds back (to even): the scale stops growing.
                 {8388608.0f, 1, 8388608.0f}, {8388607.5f, 1, 8388608.0f}};
    for (const Case& c : cases) {
        float scale = c.scale;
        int32_t time = 41;
        gridUpdate(scale, time, c.row);
        EXPECT_EQ(scale, c.expected) << c.scale << " row " << c.row;
        EXPECT_EQ(time, 42);
    }
}

TEST(GridCentre, StartsAboveTheGridAndFollowsSingleRoundedPaths)
{
    const GridCentre start = gridCentre(0);
    EXPECT_EQ(start.a, 0.0f);
    EXPECT_EQ(start.b, 220.0f);
    // The sine's rate is the single nearest 1/148 (exactly this decimal), not 1/148 itself.
    for (const int32_t t : {1, 148, 465, 1000, 12345, 98765}) {
        const GridCentre c = gridCentre(t);
        // Product and sine stay in long double and are rounded to float once, at the end. Rounding
        // the sine first and the product again could change the last bit, and the comparison is
        // exact.
        EXPECT_EQ(c.a, static_cast<float>(220.0L * std::sin(t * 0.0067567569203674793243408203125L))) << t;
        EXPECT_EQ(c.b, static_cast<float>(220.0L * std::cos(t / 128.0L))) << t;
    }
    // Shows that time 12345 tells the two rates apart, so the loop above would notice a sine taken
    // at exactly 1/148.
    EXPECT_NE(gridCentre(12345).a, static_cast<float>(220.0L * std::sin(12345 / 148.0L)));
}

TEST(GridVertices, ProjectionAgainstAnExtendedPrecisionEvaluation)
{
    // Points are stored row by row, 40 to a row, so point (i, j) is at 40 * i + j.
    std::vector<GridVertex> vertices(gridPointCount);
    // Worked by hand for time 0 (centre offset (0, -220)) at scale 2.
    gridBuildVertices(vertices.data(), gridCentre(0), 2.0f);
    // For point (0, 20), dx is 0 and dy is -192 + 220 = 28, so the distance is the root of 2500 +
    // 784, about 57.31. Then v is -4900 * 2 / 57.31 + 192, about 20.99, which truncates to 20;
    // adding the centre's 220 gives 240.
    struct Point {
        int i, j;
        int32_t u, v;
    } points[] = {{0, 20, 320, 240}, {0, 0, 288, 381}, {0, 39, 351, 380}, {20, 20, 320, 413}, {23, 39, 339, 415}};
    for (const Point& p : points) {
        EXPECT_EQ(vertices[40 * p.i + p.j].u, p.u) << p.i << " " << p.j;
        EXPECT_EQ(vertices[40 * p.i + p.j].v, p.v) << p.i << " " << p.j;
    }

    // Elsewhere: the formulas in long double, divided rather than multiplied by the reciprocal;
    // a value within rounding distance of an integer (but not on it) could truncate either way
    // and is skipped.
    auto borderline = [](long double x) {
        const long double off = std::fabs(x - std::round(x));
        // An exact integer is not borderline and is still compared. The allowance has a part that
        // grows with x, as rounding error does.
        return off > 0 && off < 1e-9L + std::fabs(x) * 1e-12L;
    };
    int compared = 0;
    int total = 0;
    for (const int32_t t : {0, 1, 77, 300, 1234, 4321}) {
        for (const float scale : {1.5f, 2.0f, 9.5f, 300.0f, 8388608.0f}) {
            const GridCentre c = gridCentre(t);
            gridBuildVertices(vertices.data(), c, scale);
            for (int i = 0; i < 24; ++i)
                for (int j = 0; j < 40; ++j) {
                    ++total;
                    const long double dx = 16 * j - 320 + static_cast<long double>(c.a);
                    const long double dy = 16 * i - 192 + static_cast<long double>(c.b);
                    const long double sum = dx * dx + 2500 + dy * dy;
                    // The sum is cut to a whole number before the root, and the root is rounded to
                    // float before it divides. The 2500 in the sum keeps the distance at 50 or
                    // more, so a point right at the centre does not divide by zero.
                    const long double d = static_cast<float>(std::sqrt(std::floor(sum)));
                    const long double pu = (256 * j - 5120 + static_cast<long double>(c.a)) * scale / d + 320;
                    const long double pv = (256 * i - 5120 + static_cast<long double>(c.b)) * scale / d + 192;
                    if (borderline(sum) || borderline(pu) || borderline(pv))
                        continue;
                    ++compared;
                    const GridVertex got = vertices[40 * i + j];
                    // There are two truncations, and their order matters. With a centre of 0.6 and
                    // a projection of 5.6, the projection is cut to 5 and the sum 5.6 to 5, while
                    // adding first would give 6.2 and so 6.
                    ASSERT_EQ(got.u, static_cast<int64_t>(c.a + std::trunc(pu))) << t << " " << scale << " " << i << " " << j;
                    ASSERT_EQ(got.v, static_cast<int64_t>(c.b + std::trunc(pv))) << t << " " << scale << " " << i << " " << j;
                }
        }
    }
    // Limits the skipping: of the 28800 points, more than 28512 must really have been compared.
    EXPECT_GT(compared, total * 99 / 100);
}

// One cell as a plain sum of steps per pixel: each row's edges and each pixel's position found
// from the corners directly, floors and wraps by division.
void referenceCell(std::vector<uint8_t>& frame, const std::vector<uint8_t>& texture, int left, int top, int right,
                   int bottom, GridVertex tl, GridVertex tr, GridVertex bl, GridVertex br)
{
    // The right and bottom bounds belong to the cell, so 4 to 11 is eight columns.
    const int64_t rows = bottom - top + 1;
    const int64_t columns = right - left + 1;
    const int64_t one = 65536;
    for (int64_t y = 0; y < rows; ++y) {
        // The edge's step is truncated towards zero, then multiplied by the row. From 10 to 12
        // over six rows it is 131072 / 6 = 21845, so row 3 stands at 10 + 65535/65536. The last
        // row stops one step short of the bottom corner.
        const int64_t lu = tl.u * one + y * ((bl.u - int64_t{tl.u}) * one / rows);
        const int64_t lv = tl.v * one + y * ((bl.v - int64_t{tl.v}) * one / rows);
        const int64_t ru = tr.u * one + y * ((br.u - int64_t{tr.u}) * one / rows);
        const int64_t rv = tr.v * one + y * ((br.v - int64_t{tr.v}) * one / rows);
        // The distance between the edges is rounded down to whole texels before it is shared among
        // the columns. With the left edge at 8192 and the right at 0, the difference of -1/8 texel
        // becomes -1, and over eight columns the step is -8192.
        const int64_t su = floorDiv(ru - lu, one) * one / columns;
        const int64_t sv = floorDiv(rv - lv, one) * one / columns;
        for (int64_t x = 0; x < columns; ++x) {
            // The floor matters left of zero: a position of -8192 lies in texel -1, which wraps to
            // 127, while truncation would give texel 0.
            const int tu = wrap(floorDiv(lu + x * su, one));
            const int tv = wrap(floorDiv(lv + x * sv, one));
            frame[(top + y) * screenWidth + left + x] = texture[tv * 128 + tu];
        }
    }
}

TEST(GridCell, MatchesAPlainReferenceAndTouchesOnlyItsRectangle)
{
    const std::vector<uint8_t> texture = samples::noise(gridTextureBytes, 5);
    struct Case {
        int left, top, right, bottom;
        GridVertex tl, tr, bl, br;
    } cases[] = {
        {4, 8, 11, 15, {320, 240}, {331, 241}, {318, 252}, {330, 250}},
        {100, 50, 107, 57, {-5, -3}, {9, -40}, {-20, 7}, {3, 11}},        // negative and crossing 0
        {0, 0, 7, 7, {1000003, -999999}, {1000000, -1000020}, {999990, -999970}, {1000011, -1000001}},
        {312, 192, 319, 199, {40000, -40000}, {-40000, 40000}, {70000, 12}, {-3, -70000}},  // beyond 16.16 in 32 bits
        {200, 100, 204, 102, {17, 90}, {3, 95}, {40, 60}, {41, 61}},      // 5 x 3, steps with remainders
        {10, 10, 10, 10, {7, 7}, {8, 8}, {9, 9}, {10, 10}},               // one pixel
        {50, 120, 69, 129, {0, 0}, {130, -1}, {-3, 250}, {127, 129}},     // 20 x 10
        {60, 140, 64, 142, {90000, -5}, {-90000, 7}, {-20000, 60000}, {12, -77777}},  // 5 x 3 beyond 32 bits
        // Whole rows: a carry out of u at nearly every one of 319 steps (u falls by 1/320 texel a
        // pixel), and in row 3 a v of 10 + 65535/65536 that one carry too many would push to 11.
        {0, 60, 319, 65, {0, 10}, {-1, 10}, {0, 12}, {-1, 12}},
        {0, 70, 319, 73, {0, 0}, {1000000, 999999}, {-777777, 5}, {13, -1000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell at " << c.left << ", " << c.top);
        // Both frames start from the same filler, so a write outside the rectangle shows up as a
        // difference from the reference.
        std::vector<uint8_t> frame(screenSize, 0xEE);
        std::vector<uint8_t> expected = frame;
        fillGridCell(frame.data(), texture.data(), c.left, c.top, c.right, c.bottom, c.tl, c.tr, c.bl, c.br);
        referenceCell(expected, texture, c.left, c.top, c.right, c.bottom, c.tl, c.tr, c.bl, c.br);
        for (int i = 0; i < screenSize; ++i)
            ASSERT_EQ(frame[i], expected[i]) << "x " << i % screenWidth << " y " << i / screenWidth;
    }
}

// Where two corners of an edge differ by 1, that edge moves 1/8 texel a row. In the first case the
// right edge is therefore only 7/8 ahead in row 7, which rounds down to no step at all. In the
// last case the right corner, 11, lies one step past the last pixel, so the row ends at 10.
TEST(GridCell, SpanStepsRoundTheEdgeDifferenceDownToWholeTexels)
{
    // An 8 x 8 cell; the texel column (or, with u and v swapped, row) seen at each pixel.
    struct Case {
        const char* what;
        int32_t tl, tr, bl, br;  // the one coordinate; the other is 0 at every corner
        // Entries left out are zero, so {0} is a whole row of zeros and {{0}} a whole cell.
        int expected[8][8];
    } cases[] = {
        {"right edge gains up to 7/8 texel: no step", 0, 0, 0, 1, {{0}}},
        {"left edge loses up to 7/8 texel: just under one texel, no step", 1, 1, 0, 1,
         {{1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, {0}, {0}, {0}, {0}, {0}, {0}}},
        {"left edge ahead by a fraction: -1 texel over the span", 0, 0, 1, 0,
         {{0, 0, 0, 0, 0, 0, 0, 0},
          {0, 0, 127, 127, 127, 127, 127, 127},
          {0, 0, 0, 127, 127, 127, 127, 127},
          {0, 0, 0, 0, 127, 127, 127, 127},
          {0, 0, 0, 0, 0, 127, 127, 127},
          {0, 0, 0, 0, 0, 0, 127, 127},
          {0, 0, 0, 0, 0, 0, 0, 127},
          {0, 0, 0, 0, 0, 0, 0, 0}}},
        {"eight texels across: one per pixel", 3, 11, 3, 11,
         {{3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5, 6, 7, 8, 9, 10},
          {3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5, 6, 7, 8, 9, 10}, {3, 4, 5, 6, 7, 8, 9, 10}}},
    };
    // The second round puts the same numbers into v and reads texel rows, so both coordinates must
    // follow one rounding rule.
    for (const bool alongRows : {false, true}) {
        const std::vector<uint8_t> texture = coordinateTexture(alongRows);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (alongRows ? " (v)" : " (u)"));
            auto corner = [&](int32_t w) { return alongRows ? GridVertex{0, w} : GridVertex{w, 0}; };
            std::vector<uint8_t> frame(screenSize);
            fillGridCell(frame.data(), texture.data(), 16, 24, 23, 31, corner(c.tl), corner(c.tr), corner(c.bl),
                         corner(c.br));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    EXPECT_EQ(frame[(24 + y) * screenWidth + 16 + x], c.expected[y][x]) << "x " << x << " y " << y;
        }
    }
}

TEST(GridCell, CoordinatesFarOutsideTheTextureWrap)
{
    const std::vector<uint8_t> texture = samples::noise(gridTextureBytes, 9);
    // The point is used for all four corners, which makes every step zero, so the whole cell must
    // show the single texel (u, v).
    struct Case {
        GridVertex at;
        int u, v;
    } cases[] = {{{-1, -1}, 127, 127},       {{-128, -129}, 0, 127},   {{128 * 1000 + 5, -128 * 7 + 3}, 5, 3},
                 {{38409, -38409}, 9, 119},  // past 32767, where 32-bit 16.16 would overflow
                 {{2147483647, -2147483647 - 1}, 127, 0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> frame(screenSize);
        fillGridCell(frame.data(), texture.data(), 40, 40, 47, 47, c.at, c.at, c.at, c.at);
        for (int y = 40; y < 48; ++y)
            for (int x = 40; x < 48; ++x)
                ASSERT_EQ(frame[y * screenWidth + x], texture[c.v * 128 + c.u]) << c.at.u << ", " << c.at.v;
    }
}

TEST(GridDraw, CellsTileTheInsideAndLeaveTheBorder)
{
    // There are 24 rows of 40 points, which bound 23 rows of 39 cells. At 8 pixels each they cover
    // 312 x 184 pixels, from (4, 8) to (315, 191).
    const std::vector<uint8_t> texture = samples::noise(gridTextureBytes, 3);
    std::vector<GridVertex> vertices(gridPointCount);
    // Control points one cell of texels apart: the texture appears unscaled, texel (0, 0) at (4, 8).
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 40; ++j)
            vertices[40 * i + j] = {8 * j, 8 * i};
    std::vector<uint8_t> frame(screenSize, 0xEE);
    gridDraw(frame.data(), texture.data(), vertices.data());
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const bool inside = x >= 4 && x < 316 && y >= 8 && y < 192;
            // The area is larger than the 128 x 128 texture, so the texture repeats: x = 132 shows
            // column 0 again.
            const uint8_t expected = inside ? texture[(y - 8) % 128 * 128 + (x - 4) % 128] : 0xEE;
            ASSERT_EQ(frame[y * screenWidth + x], expected) << "x " << x << " y " << y;
        }

    // Real control points: every cell is its own four corners' cell, the border untouched.
    gridBuildVertices(vertices.data(), gridCentre(250), 4.5f);
    std::fill(frame.begin(), frame.end(), 0xEE);
    gridDraw(frame.data(), texture.data(), vertices.data());
    std::vector<uint8_t> expected(screenSize, 0xEE);
    for (int r = 0; r < 23; ++r)
        for (int k = 0; k < 39; ++k) {
            // p[1] is the next point to the right, and p[40] and p[41] are the two below.
            const GridVertex* p = &vertices[40 * r + k];
            referenceCell(expected, texture, 4 + 8 * k, 8 + 8 * r, 11 + 8 * k, 15 + 8 * r, p[0], p[1], p[40], p[41]);
        }
    EXPECT_EQ(frame, expected);
}

// The expected frame is built with fillGridCell itself, so this asks only that drawing the whole
// grid gives the same pixels as filling its cells one at a time. The fill's own arithmetic is
// checked against referenceCell in the GridCell cases.
TEST(GridDraw, ControlPointsAnywhereInThirtyTwoBitsDrawTheCellsOfOneCellFill)
{
    const std::vector<uint8_t> texture = samples::noise(gridTextureBytes, 4);
    // Spread from small to the ends of the range: neighbours far apart or near, either way round.
    const std::vector<uint8_t> bytes = samples::noise(8 * gridPointCount, 11);
    std::vector<GridVertex> vertices(gridPointCount);
    for (int n = 0; n < gridPointCount; ++n) {
        int32_t coordinate[2];
        for (int c = 0; c < 2; ++c) {
            const uint8_t* b = &bytes[8 * n + 4 * c];
            // The top byte is made unsigned before the shift, since 255 << 24 does not fit a
            // signed int.
            const auto word = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
            // The shift keeps the sign and runs from 0 to 30 with the point's number. Shift 0
            // leaves the full 32-bit range, and shift 30 leaves only -2 to 1.
            coordinate[c] = word >> (n % 31);
        }
        vertices[n] = {coordinate[0], coordinate[1]};
    }
    std::vector<uint8_t> frame(screenSize, 0xEE);
    gridDraw(frame.data(), texture.data(), vertices.data());
    std::vector<uint8_t> expected(screenSize, 0xEE);
    for (int r = 0; r < 23; ++r)
        for (int k = 0; k < 39; ++k) {
            const GridVertex* p = &vertices[40 * r + k];
            fillGridCell(expected.data(), texture.data(), 4 + 8 * k, 8 + 8 * r, 11 + 8 * k, 15 + 8 * r, p[0], p[1],
                         p[40], p[41]);
        }
    EXPECT_EQ(frame, expected);
}

}  // namespace
