#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/display.h"
#include "samples.h"
#include "scenes/anim3d.h"
#include "scenes/scene_fixture.h"

namespace {

using Table = std::unique_ptr<BlendRow[]>;

Table buildTable(const Palette& palette)
{
    Table table = std::make_unique<BlendRow[]>(256);
    anim3dBuildBlendTable(palette, table.get());
    return table;
}

// The search as stated, run from the highest candidate down: a lower one replaces the best on a
// tie, so the lowest index of the nearest colours is what is left.
uint8_t plainBlend(const Palette& p, int a, int b)
{
    const int mean[3] = {(p[3 * a] + p[3 * b]) >> 1, (p[3 * a + 1] + p[3 * b + 1]) >> 1, (p[3 * a + 2] + p[3 * b + 2]) >> 1};
    long best = 99999999;
    int winner = -1;
    for (int k = 255; k >= 0; --k) {
        long d = 0;
        for (int c = 0; c < 3; ++c)
            d += static_cast<long>(p[3 * k + c] - mean[c]) * (p[3 * k + c] - mean[c]);
        if (d <= best) {
            best = d;
            winner = k;
        }
    }
    return static_cast<uint8_t>(winner);
}

Palette fromBytes(const std::vector<uint8_t>& bytes, uint8_t mask)
{
    Palette p{};
    for (int i = 0; i < 768; ++i)
        p[i] = bytes[i] & mask;
    return p;
}

// Twelve colours spread over 256 entries in a scrambled order: most entries repeat an earlier one.
Palette fewColours()
{
    const std::vector<uint8_t> colours = samples::noise(36, 5);
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        const int c = (i * 7 + i / 16) % 12;
        for (int k = 0; k < 3; ++k)
            p[3 * i + k] = colours[3 * c + k] & 63;
    }
    return p;
}

// Thirteen colours, not a whole number of the search's lanes, none of them black but most of
// them nearly so, with white first: the means of two dark colours round down towards black,
// which a lane filled with anything but a real colour would win.
Palette darkWithoutBlack()
{
    const uint8_t dark[12][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1},
                                 {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, {2, 1, 0}, {5, 5, 5}, {9, 0, 2}};
    Palette p{};
    p.fill(63);
    for (int i = 1; i < 256; ++i)
        if (i % 20 < 12)
            std::copy_n(dark[i % 20], 3, p.begin() + 3 * i);
    return p;
}

TEST(Anim3dBlendTable, EveryEntryMatchesAPlainSearch)
{
    struct Case {
        std::string name;
        Palette palette;
    };
    const std::vector<Case> cases = {
        {"ramp", samples::rampPalette(0)},
        {"distinct", fixture::distinctPalette(9)},
        {"six-bit noise", fromBytes(samples::noise(768, 3), 63)},
        {"few colours", fewColours()},
        // Colour chunks of type 11 store bytes as they are, so components may exceed 63.
        {"eight-bit noise", fromBytes(samples::noise(768, 4), 255)},
        {"black", Palette{}},
        {"dark, without black", darkWithoutBlack()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Table table = buildTable(c.palette);
        int wrong = 0;
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                if (table[a][b] != plainBlend(c.palette, a, b) && ++wrong <= 5)
                    ADD_FAILURE() << "[" << a << "][" << b << "] = " << int(table[a][b]) << ", expected "
                                  << int(plainBlend(c.palette, a, b));
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Anim3dBlendTable, SymmetricWithTiesAndDuplicatesGoingToTheLowestIndex)
{
    Palette p{};
    p.fill(63);  // white everywhere else, first at entry 0
    auto set = [&](int k, uint8_t r, uint8_t g, uint8_t b) {
        p[3 * k] = r;
        p[3 * k + 1] = g;
        p[3 * k + 2] = b;
    };
    set(3, 4, 6, 0);
    set(5, 10, 0, 0);
    set(6, 0, 10, 0);
    set(9, 6, 4, 0);
    set(12, 4, 6, 0);    // the colour of 3 again
    set(200, 10, 0, 0);  // the colour of 5 again
    set(20, 40, 0, 0);
    set(21, 41, 0, 0);
    const Table table = buildTable(p);
    // The mean of 5 and 6 is (5, 5, 0), at distance 2 from 3, 9 and 12 alike.
    EXPECT_EQ(table[5][6], 3);
    EXPECT_EQ(table[6][5], 3);
    EXPECT_EQ(table[200][6], 3);
    EXPECT_EQ(table[6][200], 3);
    // The diagonal is the first entry of the same colour.
    EXPECT_EQ(table[200][200], 5);
    EXPECT_EQ(table[12][12], 3);
    EXPECT_EQ(table[100][100], 0);
    EXPECT_EQ(table[9][9], 9);
    // 40 and 41 average to 40: the halving drops the remainder.
    EXPECT_EQ(table[20][21], 20);
    EXPECT_EQ(table[21][20], 20);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < a; ++b)
            ASSERT_EQ(table[a][b], table[b][a]) << a << ", " << b;
}

TEST(Anim3dPicture, EachSourcePixelAndItsThreeBlendsInATwoByTwoBlock)
{
    // A table that is not symmetric shows which pixel is looked up first.
    const std::vector<uint8_t> tableBytes = samples::noise(256 * 256, 21);
    Table table = std::make_unique<BlendRow[]>(256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[a][b] = tableBytes[256 * a + b];
    const std::vector<uint8_t> source = samples::noise(anim3dSourceBytes, 8);  // exactly 144x90: ASan sees overreads
    std::vector<uint8_t> target(screenSize, 0xEE);
    anim3dDrawPicture(target.data(), source.data(), table.get());

    auto p = [&](int r, int x) { return source[144 * r + x]; };
    int wrong = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            int expected = 0xEE;
            if (y >= 10 && y < 188 && x >= 16 && x < 302) {
                const int r = (y - 10) / 2, c = (x - 16) / 2;
                const int down = (y - 10) % 2, right = (x - 16) % 2;
                expected = down || right ? table[p(r, c)][p(r + down, c + right)] : p(r, c);
            }
            if (target[y * screenWidth + x] != expected && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
