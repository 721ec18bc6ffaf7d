#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/display.h"
#include "samples.h"
#include "scenes/tunnel.h"

namespace {

const std::vector<uint8_t>& builtTable()
{
    // Built on the first call and kept for later tests; it is const, so no test can disturb
    // another.
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(tunnelTableBytes);
        tunnelBuildTable(t.data());
        return t;
    }();
    return table;
}

struct TableEntry {
    int distance;
    int angle;
};

TableEntry tableAt(int x, int y)
{
    // The centre is x 0, y 0, and each entry takes two bytes. The ranges are -320 to 319 and -200
    // to 199; nothing here checks them, and an x of 320 would read the next row.
    const int n = (y + 200) * tunnelTableWidth + x + 320;
    return {builtTable()[2 * n], builtTable()[2 * n + 1]};
}

float coordinate(double v) { return v == 0.0 ? 9.999999974752427e-07f : static_cast<float>(v); }

// The prescribed steps written another way: coordinates from the entry's index, the angle from
// the arc tangent's magnitude with floor or ceiling by quarter.
TableEntry referenceEntry(int n)
{
    const int x = n % tunnelTableWidth - 320;
    const int y = n / tunnelTableWidth - 200;
    const double fx = coordinate(x);
    const double fy = coordinate(y * 1.2);
    const float q = static_cast<float>(9000.0 / static_cast<float>(std::sqrt(fx * fx + fy * fy)));
    // At the centre the quotient is about 6.4e9, too large to convert to int, so the distance is
    // set to 0 without converting. Elsewhere the low 8 bits are kept: 9000 at x 1 gives 40.
    const int distance = x == 0 && y == 0 ? 0 : static_cast<int>(q) & 255;
    // Scales the angle to 1,024 steps a turn, so a quarter turn is 256 and the stored byte repeats
    // in every quarter.
    const double m = std::fabs(std::atan(fy / fx)) * 0.3183098861837907 * 0.5 * 1024.0;
    const int f = static_cast<int>(std::floor(m));
    const int c = static_cast<int>(std::ceil(m));
    const bool down = y >= 0;
    // The right half takes the floor of the signed angle, the left half 511 plus its ceiling.
    // Between whole numbers that equals the floor plus 512, half a turn; on a whole number it is
    // one less.
    const int angle = x >= 0 ? (down ? f : -c) : (down ? 511 - f : 511 + c);
    return {distance, angle & 255};
}

TEST(TunnelTable, SampleEntries)
{
    struct Case {
        int x, y, distance, angle;
    } cases[] = {{1, 0, 40, 0},       {100, 0, 90, 0},      {-1, 0, 40, 255},      {-100, 0, 90, 255},
                 {0, 1, 75, 255},     {0, -1, 75, 0},       {0, 100, 75, 255},     {50, 50, 115, 142},
                 {319, 199, 22, 104}, {-320, -200, 22, 104}, {-320, 199, 22, 151}, {319, -200, 22, 150},
                 {0, 0, 0, 128}};
    for (const Case& c : cases) {
        const TableEntry e = tableAt(c.x, c.y);
        EXPECT_EQ(e.distance, c.distance) << c.x << ", " << c.y;
        EXPECT_EQ(e.angle, c.angle) << c.x << ", " << c.y;
    }
}

TEST(TunnelTable, AxesAndDiagonals)
{
    for (int x = -320; x < 320; ++x) {
        if (x != 0) {
            EXPECT_EQ(tableAt(x, 0).angle, x > 0 ? 0 : 255) << x;
        }
    }
    for (int y = -200; y < 200; ++y) {
        if (y != 0) {
            EXPECT_EQ(tableAt(0, y).angle, y > 0 ? 255 : 0) << y;
        }
    }
    // |Y| = |X| exactly: p is +-128, so 128 on the right half and 383 or 639 (byte 127) on the
    // left, where a two-argument arc tangent would give 128 as well.
    const long double pi = 3.14159265358979323846L;
    int left = 0;
    for (int m = -40; m < 40; ++m) {
        if (m == 0)
            continue;
        const int x = 6 * std::abs(m);
        EXPECT_EQ(tableAt(x, 5 * m).angle, 128) << m;
        const int angle = tableAt(-x, 5 * m).angle;
        EXPECT_EQ(angle, 127) << m;
        // Exactly 384 or -384 units: rounded, not floored, as the last bit of the quotient falls
        // either way with the long double's precision.
        const long double direction = std::atan2(6.0L * m, -1.0L * x) * 512.0L / pi;
        EXPECT_EQ(angle + 1, static_cast<int>(std::lround(direction)) & 255) << m;
        ++left;
    }
    EXPECT_EQ(left, 79);
}

TEST(TunnelTable, WholeTableFollowsTheFormulas)
{
    const std::vector<uint8_t>& table = builtTable();
    for (int n = 0; n < tunnelTableWidth * tunnelTableHeight; ++n) {
        const TableEntry expected = referenceEntry(n);
        ASSERT_EQ(table[2 * n], expected.distance) << n;
        ASSERT_EQ(table[2 * n + 1], expected.angle) << n;
    }
    // In extended precision, wherever no value lies on a whole number: the distance byte is
    // 9000 over the distance (low 8 bits), the angle byte the direction in 1,024 steps a turn.
    const long double pi = 3.14159265358979323846L;
    int compared = 0;
    for (int n = 0; n < tunnelTableWidth * tunnelTableHeight; ++n) {
        const long double fx = coordinate(n % tunnelTableWidth - 320);
        const long double fy = coordinate((n / tunnelTableWidth - 200) * 1.2);
        const long double q = 9000.0L / std::sqrt(fx * fx + fy * fy);
        const long double u = std::atan2(fy, fx) * 512.0L / pi;
        // Skips the centre and values so near a whole number that rounding could put the two
        // calculations on different sides of it.
        if (q > 1e6L || std::fabs(q - std::round(q)) < 2e-6L * q || std::fabs(u - std::round(u)) < 1e-9L)
            continue;
        ++compared;
        ASSERT_EQ(table[2 * n], static_cast<long long>(std::floor(q)) & 255) << n;
        ASSERT_EQ(table[2 * n + 1], static_cast<int>(std::floor(u)) & 255) << n;
    }
    // Of the 256,000 entries fewer than 6,000 may be skipped, so the check cannot pass by
    // comparing almost nothing.
    EXPECT_GT(compared, 250000);
}

// One pixel from the two entries: texel column and row as bytes, the carry or borrow of the
// column going into the row.
uint8_t referencePixel(const uint8_t* texture, TableEntry a, TableEntry b, uint16_t s)
{
    // The sum lies between -255 and 510, so one carry or borrow is enough. Distances 10 and 20
    // with scroll 0 give -10: column 246, and the row drops by one.
    const int column = a.distance - b.distance + (s & 255);
    const int borrow = column < 0 ? -1 : column > 255 ? 1 : 0;
    const int row = a.angle - b.angle + (s >> 8) + borrow;
    return texture[(row & 255) * 256 + (column & 255)];
}

TEST(TunnelFrame, TexelOfTheDifferenceOfTwoViewpoints)
{
    const std::vector<uint8_t> texture = samples::noise(tunnelTextureBytes, 6);
    const long double pi = 3.141592653589793L;
    // Times with each viewpoint near both ends of its path; scrolls with carries and borrows.
    for (const int32_t t : {0, 1, 77, 1000, 12345, 1 << 20}) {
        for (const uint16_t s : {0, 0xFF01, 0xFFFF, 0x1234}) {
            SCOPED_TRACE(testing::Message() << "t " << t << " s " << s);
            auto viewpoint = [&](long double time, long double factor, long double swing, long double middle) {
                return static_cast<int>(std::floor(std::cos(time * pi * factor) * swing + middle));
            };
            const int c1 = viewpoint(t, 0.00625L, 80, 160);
            const int r1 = viewpoint(t, 0.006666666666666666L, 50, 100);
            const int c2 = viewpoint(t + 512, 0.0071428571428571435L, 160, 160);
            const int r2 = viewpoint(t + 1130, 0.005555555555555555L, 100, 100);
            // These limits keep the lookups below inside the table: column 320 plus screen column
            // 319 reaches x 319, and row 200 plus screen row 199 reaches y 199.
            ASSERT_TRUE(c1 >= 80 && c1 <= 240 && r1 >= 50 && r1 <= 150);
            ASSERT_TRUE(c2 >= 0 && c2 <= 320 && r2 >= 0 && r2 <= 200);
            std::vector<uint8_t> frame(screenSize, 0xEE);
            tunnelDraw(frame.data(), builtTable().data(), texture.data(), t, s);
            for (int sy = 0; sy < screenHeight; ++sy)
                for (int sx = 0; sx < screenWidth; ++sx) {
                    const TableEntry a = tableAt(c1 + sx - 320, r1 + sy - 200);
                    const TableEntry b = tableAt(c2 + sx - 320, r2 + sy - 200);
                    ASSERT_EQ(frame[sy * screenWidth + sx], referencePixel(texture.data(), a, b, s)) << sx << ", " << sy;
                }
        }
    }
}

TEST(TunnelScroll, TwiceTheStepOnEveryFourthRow)
{
    struct Case {
        uint32_t row;
        uint16_t before, after;
    } cases[] = {{0, 0, 65026}, {1, 0, 65281}, {2, 1000, 745}, {3, 255, 0}, {4, 510, 0}, {60, 100, 65126}, {63, 7, 65288}};
    // The scroll drops by 510 on rows divisible by 4 and by 255 on others, wrapping at 65,536: 0
    // becomes 65026 or 65281. As bytes, 65281 is 0xFF01, one texel row back and one column on.
    // Time advances by one whatever the row.
    for (const Case& c : cases) {
        int32_t time = 41;
        uint16_t scroll = c.before;
        tunnelUpdate(time, scroll, c.row);
        EXPECT_EQ(time, 42);
        EXPECT_EQ(scroll, c.after) << c.row;
    }
}

}  // namespace
