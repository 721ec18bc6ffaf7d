#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/random.h"
#include "display/display.h"
#include "samples.h"
#include "scenes/polar_fire.h"

namespace {

// The show's generator written out again, to tell which draws a kernel made.
struct Generator {
    uint32_t seed = 1;
    int32_t next()
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) & 0x7FFF);
    }
};

std::vector<uint8_t> builtMap()
{
    std::vector<uint8_t> map(polarMapBytes);
    buildPolarMap(map.data());
    return map;
}

struct MapEntry {
    int angle;
    int distance;
};

MapEntry mapAt(const std::vector<uint8_t>& map, int x, int y)
{
    const int n = (y + 100) * screenWidth + x + 160;
    return {map[2 * n], map[2 * n + 1]};
}

float coordinate(double v) { return v == 0.0 ? 9.999999974752427e-07f : static_cast<float>(v); }

// The prescribed double-precision steps, written another way: coordinates from the pixel index,
// the angle from the arc tangent's magnitude with floor or ceiling by quarter.
MapEntry referenceEntry(int n)
{
    const int x = n % screenWidth - 160;
    const int y = n / screenWidth - 100;
    const double fx = coordinate(x);
    const double fy = coordinate(y * 1.2);
    const double m = std::fabs(std::atan(fy / fx)) * 0.3183098861837907 * 0.5 * 256.0;
    const int f = static_cast<int>(std::floor(m));
    const int c = static_cast<int>(std::ceil(m));
    const int angle = y >= 0 ? (x >= 0 ? f : 127 - f) : (x >= 0 ? 256 - c : 127 + c);
    const float dist = static_cast<float>(std::sqrt(fx * fx + fy * fy) * 0.64);
    return {angle & 255, static_cast<int>(dist)};
}

TEST(PolarMap, SampleEntries)
{
    const std::vector<uint8_t> map = builtMap();
    struct Case {
        int x, y, angle, distance;
    } cases[] = {{0, 0, 32, 0},     {1, 0, 0, 0},      {-1, 0, 127, 0},    {0, 1, 63, 0},        {0, -1, 192, 0},
                 {6, 5, 32, 5},     {-6, 5, 95, 5},    {-6, -5, 159, 5},   {6, -5, 224, 5},      {100, 0, 0, 64},
                 {-100, 0, 127, 64}, {0, -50, 192, 38}, {-160, -100, 154, 128}};
    for (const Case& c : cases) {
        const MapEntry e = mapAt(map, c.x, c.y);
        EXPECT_EQ(e.angle, c.angle) << c.x << ", " << c.y;
        EXPECT_EQ(e.distance, c.distance) << c.x << ", " << c.y;
    }
}

TEST(PolarMap, WholeMapFollowsTheFormulas)
{
    const std::vector<uint8_t> map = builtMap();
    int farthest = 0;
    for (int n = 0; n < screenSize; ++n) {
        const MapEntry expected = referenceEntry(n);
        ASSERT_EQ(map[2 * n], expected.angle) << n;
        ASSERT_EQ(map[2 * n + 1], expected.distance) << n;
        EXPECT_EQ(map[2 * n + 1] == 128, n == 0) << n;  // only the top-left corner reaches 128
        farthest = std::max<int>(farthest, map[2 * n + 1]);
    }
    EXPECT_EQ(farthest, 128);
    // The geometry in extended precision agrees wherever no value lies on a whole number: the
    // angle byte is the direction in 256 steps a turn, clockwise on the screen from the right.
    const long double pi = 3.14159265358979323846L;
    int compared = 0;
    for (int n = 0; n < screenSize; ++n) {
        const long double fx = coordinate(n % screenWidth - 160);
        const long double fy = coordinate((n / screenWidth - 100) * 1.2);
        const long double u = std::atan2(fy, fx) * 128.0L / pi;
        const long double d = std::sqrt(fx * fx + fy * fy) * 0.64L;
        if (std::fabs(u - std::round(u)) < 1e-9L || std::fabs(d - std::round(d)) < 2e-5L)
            continue;
        ++compared;
        ASSERT_EQ(map[2 * n], static_cast<int>(std::floor(u)) & 255) << n;
        ASSERT_EQ(map[2 * n + 1], static_cast<int>(std::floor(d))) << n;
    }
    EXPECT_GT(compared, 63000);
}

// fireSmooth in bytes with explicit carries: each word's four sums, low byte first, the carry of
// one going into the next and the last one dropped; each byte keeps its sum's bits 2..7.
void referenceSmooth(std::vector<uint8_t>& t)
{
    for (int p = 256; p < 32768; p += 4) {
        const uint8_t* terms[] = {&t[p - 1], &t[p - 256], &t[p], &t[p + 1]};
        uint8_t out[4];
        int carry = 0;
        for (int b = 0; b < 4; ++b) {
            int sum = carry;
            for (const uint8_t* term : terms)
                sum += term[b];
            out[b] = static_cast<uint8_t>((sum & 255) >> 2);
            carry = sum >> 8;
        }
        std::copy_n(out, 4, &t[p]);
    }
}

TEST(FireSmooth, WordsWithCarriesInPlaceInOrder)
{
    // The carry out of byte 256's sum (200 + 103) raises byte 257 from 25 to 26.
    std::vector<uint8_t> carry(fireTextureBytes);
    carry[0] = 200;
    carry[256] = 103;
    fireSmooth(carry.data());
    EXPECT_EQ(carry[256], 11);
    EXPECT_EQ(carry[257], 26);

    // A new left byte that carries through a whole word's sum, all from the ring in: up to 63,
    // or up to 255 for the first word, whose left byte is row 0's last.
    struct Through {
        const char* what;
        uint8_t rowZeroEnd;
        std::vector<uint8_t> ringIn;
        int at;
        uint8_t expected[5];  // bytes at..at+4
    } throughCases[] = {
        // Word 260..263 takes byte 259's new 1: 0x03FFFFFF + 1 gives 0, 0, 0, 1, not 63, 63, 63, 0;
        // byte 264 then takes that 1 onto its 3.
        {"new byte 1", 0, {0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 3, 3}, 260, {0, 0, 0, 1, 1}},
        // Word 256..259 takes byte 255's 255: 0x03FFFF01 + 255; byte 260 then takes the 1.
        {"row 0's 255", 255, {1, 0xFF, 0xFF, 3, 3}, 256, {0, 0, 0, 1, 1}},
    };
    for (const Through& c : throughCases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> through(fireTextureBytes);
        std::copy(c.ringIn.begin(), c.ringIn.end(), through.begin());
        through[255] = c.rowZeroEnd;
        std::vector<uint8_t> expected = through;
        referenceSmooth(expected);
        fireSmooth(through.data());
        EXPECT_EQ(through, expected);
        EXPECT_TRUE(std::equal(std::begin(c.expected), std::end(c.expected), through.begin() + c.at));
    }

    // Any bytes, and sparks and flashes alone, which keep the texels below 128.
    for (const uint8_t mask : {255, 127}) {
        for (const uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "mask " << int(mask) << " seed " << seed);
            std::vector<uint8_t> original = samples::noise(fireTextureBytes, seed);
            for (uint8_t& b : original)
                b &= mask;
            std::vector<uint8_t> expected = original;
            referenceSmooth(expected);
            std::vector<uint8_t> texture = original;
            fireSmooth(texture.data());
            ASSERT_EQ(texture, expected);
            // Row 0 and rows 128..255 are only read.
            EXPECT_TRUE(std::equal(original.begin(), original.begin() + 256, texture.begin()));
            EXPECT_TRUE(std::equal(original.begin() + 32768, original.end(), texture.begin() + 32768));
        }
    }
}

TEST(PolarFireFrame, SeedsBothColumnsInOrderThenSmoothsAndMaps)
{
    const std::vector<uint8_t> map = builtMap();
    // Phase 300: columns 44 then 172; phase 200: columns 200 then 72.
    for (const int32_t phase : {0, 300, 200}) {
        SCOPED_TRACE(phase);
        randomSeed(1);
        Generator generator;
        std::vector<uint8_t> texture = samples::noise(fireTextureBytes, 9);
        for (uint8_t& b : texture)
            b &= 127;
        std::vector<uint8_t> expectedTexture = texture;
        for (const int column : {phase & 255, (phase + 128) & 255})
            for (int row = 0; row < 128; ++row)
                expectedTexture[row * 256 + column] = static_cast<uint8_t>(generator.next() & 127);
        referenceSmooth(expectedTexture);
        std::vector<uint8_t> target(screenSize, 0xEE);
        polarFireDraw(target.data(), texture.data(), map.data(), phase);
        ASSERT_EQ(texture, expectedTexture);
        for (int n = 0; n < screenSize; ++n)
            ASSERT_EQ(target[n], texture[map[2 * n] + 256 * map[2 * n + 1]]) << n;
        EXPECT_EQ(randomNext(), generator.next());  // exactly 256 draws
    }
}

TEST(FireBeats, FlashesFromTheEighthBeatUpToSixtyThree)
{
    randomSeed(1);
    Generator generator;
    std::vector<uint8_t> texture = samples::noise(fireTextureBytes, 4);
    const std::vector<uint8_t> untouched = texture;
    int32_t intensity = 2;
    int32_t beatRow = 4;
    std::vector<int32_t> flashes;
    int beats = 0;
    // Five patterns of position 7, every row seen once, some twice in a row.
    for (int pass = 0; pass < 5 * 64; ++pass) {
        const auto row = static_cast<uint32_t>(pass % 64);
        for (int repeat = 0; repeat < (row % 3 == 0 ? 2 : 1); ++repeat) {
            const int32_t before = intensity;
            const int32_t beatRowBefore = beatRow;
            fireBeat(texture.data(), intensity, beatRow, 7, row);
            if (beatRow == beatRowBefore)
                continue;
            ++beats;
            EXPECT_EQ(row % 4, 0u);
            EXPECT_EQ(beatRow, static_cast<int32_t>((row + 4) % 64));
            if (beats <= 7) {
                EXPECT_EQ(texture, untouched) << "beat " << beats;
                continue;
            }
            flashes.push_back(before);
            for (int r = 0; r < 256; ++r) {
                const uint8_t value = generator.next() & 1 ? static_cast<uint8_t>(before) : 0;
                ASSERT_TRUE(std::all_of(texture.begin() + 256 * r, texture.begin() + 256 * (r + 1),
                                        [&](uint8_t b) { return b == value; }))
                    << "beat " << beats << " row " << r;
            }
        }
    }
    EXPECT_EQ(beats, 5 * 16 - 1);  // the first beat falls on row 4
    ASSERT_GE(flashes.size(), 26u);
    for (size_t i = 0; i < flashes.size(); ++i)
        EXPECT_EQ(flashes[i], std::min<int32_t>(16 + 2 * static_cast<int32_t>(i), 63)) << i;
    EXPECT_EQ(randomNext(), generator.next());  // 256 draws a flash, none before the eighth beat
}

TEST(FireBeats, RowsOfTheNextBeat)
{
    struct Case {
        uint32_t position, row;
        int32_t beatRow, expected;
    } cases[] = {
        {7, 60, 60, 0},   {9, 56, 56, 60},  {10, 52, 52, 56}, {10, 54, 54, 55}, {10, 55, 55, 56}, {10, 63, 63, 0},
        {11, 60, 60, 61}, {10, 55, 56, 56},  // not the beat row: nothing moves
        {10, 57, 56, 56},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> texture(fireTextureBytes);
        int32_t intensity = 2;
        int32_t beatRow = c.beatRow;
        fireBeat(texture.data(), intensity, beatRow, c.position, c.row);
        EXPECT_EQ(beatRow, c.expected) << c.position << " " << c.row;
        EXPECT_EQ(intensity, c.row == static_cast<uint32_t>(c.beatRow) ? 4 : 2) << c.position << " " << c.row;
    }
}

}  // namespace
