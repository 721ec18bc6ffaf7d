// The design rules the effects rely on, checked on the generators' own output.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "art/catalogue.h"
#include "art/generators.h"

using namespace art;

namespace {

// Perceived brightness of a palette entry, in integers.
int brightness(const Palette& p, int i) { return 30 * p[3 * i] + 59 * p[3 * i + 1] + 11 * p[3 * i + 2]; }

// Whether entries first, first + step, .. last rise in brightness (strictly, if asked).
bool rises(const Palette& p, int first, int last, int step = 1, bool strictly = false)
{
    for (int i = first; i + step <= last; i += step)
        if (brightness(p, i + step) < brightness(p, i) + (strictly ? 1 : 0))
            return false;
    return true;
}

bool isBlack(const Palette& p, int i) { return p[3 * i] == 0 && p[3 * i + 1] == 0 && p[3 * i + 2] == 0; }

// Mean brightness difference between neighbouring pixels across each column boundary x | x + 1
// (wrapping at the right edge), and likewise across row boundaries.
std::vector<double> columnSteps(const Picture& t)
{
    std::vector<double> steps(t.width);
    for (int x = 0; x < t.width; ++x) {
        double sum = 0;
        for (int y = 0; y < t.height; ++y)
            sum += std::abs(brightness(t.palette, t.at(x, y)) - brightness(t.palette, t.at((x + 1) % t.width, y)));
        steps[x] = sum / t.height;
    }
    return steps;
}

Picture transposed(const Picture& t)
{
    Picture out(t.height, t.width);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            out.at(y, x) = t.at(x, y);
    out.palette = t.palette;
    return out;
}

}  // namespace

TEST(ArtPictures, HaveTheSizesTheScenesRead)
{
    struct Case {
        const char* name;
        Picture (*generate)();
        int width, height;
    };
    const Case cases[] = {
        {"loader", loaderPicture, 320, 20},      {"smokir", smokePicture, 320, 200},
        {"greippi", revealPicture, 320, 200},    {"glimso", zoomPicture, 640, 460},
        {"glimbk", zoomBackground, 320, 200},    {"ympyrb", ringsPicture, 320, 200},
        {"lenscirc", lensMaskPicture, 320, 200}, {"lens", lensPicture, 320, 200},
        {"tub", tunnelTexture, 256, 256},        {"balls", ballSprites, 320, 10},
        {"bigball", bigBallPicture, 128, 128},   {"krid", gridTexture, 128, 128},
        {"greets", greetingsPicture, 78, 164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture p = c.generate();
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.pixels.size(), size_t(c.width) * c.height);
        for (uint8_t v : p.palette)
            ASSERT_LE(v, 63);
    }
}

TEST(ArtPictures, LoaderBandHasStraightEdgesAndUsesTheGreenOfTheDots)
{
    // The run starts at row 95, column 80 and ends at row 115, column 79: those two part rows
    // stay black so the band shows as rows 96..114.
    const Picture p = loaderPicture();
    for (int i = 0; i < 240; ++i)
        EXPECT_EQ(p.pixels[i], 0) << i;
    for (int i = 6400 - 80; i < 6400; ++i)
        EXPECT_EQ(p.pixels[i], 0) << i;
    EXPECT_NE(std::count(p.pixels.begin(), p.pixels.end(), 1), 0);
}

TEST(ArtPictures, SmokeLettersUseTheTopOfARampFromBlack)
{
    const Picture p = smokePicture();
    EXPECT_TRUE(isBlack(p.palette, 0));
    EXPECT_TRUE(rises(p.palette, 0, 255));
    EXPECT_TRUE(rises(p.palette, 0, 255, 8, true));
    // Each of the seven 33x57 tiles at rows 1..57, columns 1 + 34t.. holds a letter in the high
    // end; outside the tiles the picture is never seen and stays 0.
    for (int t = 0; t < 7; ++t) {
        int high = 0;
        for (int y = 1; y <= 57; ++y)
            for (int x = 1 + 34 * t; x <= 33 + 34 * t; ++x)
                high += p.at(x, y) >= 200;
        EXPECT_GT(high, 200) << "tile " << t;
    }
    for (int x = 0; x < 320; ++x)
        EXPECT_EQ(p.at(x, 0) | p.at(x, 58), 0);
}

TEST(ArtPictures, ZoomBackgroundSharesThePaletteOfTheLargePicture)
{
    EXPECT_EQ(zoomBackground().palette, zoomPicture().palette);
}

TEST(ArtPictures, RingLevelsAreARampAndSoAreTheFirstSixteenEntries)
{
    const Palette p = ringsPicture().palette;
    EXPECT_TRUE(isBlack(p, 0));
    EXPECT_TRUE(rises(p, 0, 45, 3, true));
    EXPECT_TRUE(rises(p, 0, 15));
}

TEST(ArtPictures, RingPictureIsSymmetricSoTheMirrorKeepsItsLook)
{
    const Picture p = ringsPicture();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            ASSERT_EQ(p.at(x, y), p.at(319 - x, y));
            ASSERT_EQ(p.at(x, y), p.at(x, 199 - y));
        }
}

TEST(ArtPictures, LensMaskIsADiscInsideTheMagnifiedRange)
{
    const Picture p = lensMaskPicture();
    for (int j = 0; j < 128; ++j)
        for (int i = 0; i < 128; ++i) {
            const int x = i - 64, y = j - 64, r2 = x * x + y * y;
            if (r2 <= 60 * 60) {
                ASSERT_NE(p.at(i, j), 0) << i << "," << j;
            }
            if (r2 >= 64 * 64) {
                ASSERT_EQ(p.at(i, j), 0) << i << "," << j;
            }
            if (p.at(i, j) == 0)
                continue;
            // The refraction of every lens pixel lands inside the 128x128 source square.
            const float r = std::sqrt(float(std::abs(4900 - r2)));
            const int u = int(30 * x * (1.0 / r) + 64), v = int(30 * y * (1.0 / r) + 64);
            ASSERT_TRUE(u >= 0 && u <= 127 && v >= 0 && v <= 127) << i << "," << j;
        }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (x >= 128 || y >= 128) {
                ASSERT_EQ(p.at(x, y), 0);
            }
}

TEST(ArtPictures, TexturesTileWithoutASeam)
{
    // Across the wrap the picture changes no more than it does somewhere inside.
    for (const Picture& t : {tunnelTexture(), gridTexture()}) {
        for (const Picture& view : {t, transposed(t)}) {
            const std::vector<double> steps = columnSteps(view);
            EXPECT_LE(steps.back(), *std::max_element(steps.begin(), steps.end() - 1));
        }
    }
}

TEST(ArtPictures, BallsBrightenStepByStepUpToTheCeiling)
{
    const Picture ball = bigBallPicture();
    const Picture dots = ballSprites();
    EXPECT_EQ(ball.palette, dots.palette);
    EXPECT_TRUE(isBlack(ball.palette, 0));
    EXPECT_TRUE(rises(ball.palette, 0, 191));
    EXPECT_TRUE(rises(ball.palette, 0, 191, 8, true));
    // The ball: 0 round it, small values inside, so that two overlapping balls over the
    // brightest dot still stay below the ceiling of 191.
    const int ballPeak = *std::max_element(ball.pixels.begin(), ball.pixels.end());
    EXPECT_EQ(ball.at(0, 0) | ball.at(127, 127) | ball.at(0, 127) | ball.at(127, 0), 0);
    EXPECT_NE(ball.at(64, 64), 0);
    EXPECT_LE(ballPeak, 48);
    // The sixteen dots: sprite 0 empty, each next one holding more light.
    int previous = -1;
    for (int k = 0; k < 16; ++k) {
        int sum = 0;
        for (int y = 1; y <= 5; ++y)
            for (int x = 1 + 6 * k; x <= 5 + 6 * k; ++x) {
                sum += dots.at(x, y);
                EXPECT_LE(dots.at(x, y) + 2 * ballPeak, 191);
            }
        if (k == 0) {
            EXPECT_EQ(sum, 0);
        }
        EXPECT_GT(sum, previous) << "sprite " << k;
        previous = sum;
    }
}

TEST(ArtPictures, EveryGreetingHasInkInsideItsSlot)
{
    const Picture p = greetingsPicture();
    for (int g = 0; g < 15; ++g) {
        int ink = 0;
        for (int y = 11 * g; y < 11 * g + 10; ++y)
            for (int x = 0; x < 78; ++x)
                ink += p.at(x, y) != 0;
        EXPECT_GT(ink, 40) << "greeting " << g;
    }
}

TEST(ArtAnimations, MinitunLoopsSeamlesslyWithValuesTheDotLayerCanShow)
{
    const Animation a = minitunAnimation();
    EXPECT_EQ(a.width, 64);
    EXPECT_EQ(a.height, 40);
    ASSERT_GE(a.frames.size(), 2u);
    auto change = [&](const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
        double sum = 0;
        for (size_t i = 0; i < from.size(); ++i)
            sum += std::abs(int(from[i]) - int(to[i]));
        return sum / from.size();
    };
    double largest = 0;
    for (size_t f = 0; f < a.frames.size(); ++f) {
        ASSERT_EQ(a.frames[f].size(), 64u * 40u);
        for (uint8_t v : a.frames[f])
            ASSERT_LE(v, 63);
        if (f > 0)
            largest = std::max(largest, change(a.frames[f - 1], a.frames[f]));
    }
    // From the last frame back to the first is a step like any other.
    EXPECT_LE(change(a.frames.back(), a.frames.front()), largest * 1.05);
    EXPECT_GT(largest, 0);
}

TEST(ArtAnimations, Anim3dOutlastsTheSceneAndIsDrawnInRamps)
{
    const Animation a = anim3dAnimation();
    EXPECT_EQ(a.width, 144);
    EXPECT_GE(a.height, 90);
    // The scene shows a frame every five refreshes from song position 19 to position 22, row 31:
    // 3.5 positions of about 538 refreshes, some 377 frames; it ends early if it reaches the
    // next-to-last frame, so there must be well over that.
    EXPECT_GE(a.frames.size(), 420u);
    // Four ramps of 64, each from black up.
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(isBlack(a.palette, 64 * r));
        EXPECT_TRUE(rises(a.palette, 64 * r, 64 * r + 63)) << "ramp " << r;
    }
    // Frames move: no two neighbours are the same picture.
    for (size_t f = 1; f < a.frames.size(); ++f)
        ASSERT_NE(a.frames[f - 1], a.frames[f]) << f;
}

namespace {

// FNV-1a, 64 bits.
uint64_t digest(uint64_t h, const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001B3ull;
    return h;
}

}  // namespace

TEST(ArtOutput, IsTheSameOnEveryMachine)
{
    // Digests of every generator's pixels and palette as made on the machine that recorded them.
    // The generators use only exactly rounded arithmetic, so any other machine must match; after
    // a deliberate change to a picture, record its new digest from this test's output.
    const std::pair<const char*, uint64_t> recorded[] = {
        {"loader.pcx", 0x4592e992fa2b969eull},
        {"smokir.pcx", 0xdab8537188d26910ull},
        {"greippi.pcx", 0x36ba6d04f3d71f24ull},
        {"glimso.pcx", 0xc200f0bcfa8b1767ull},
        {"glimbk.pcx", 0xc04e95a0d1358cf9ull},
        {"ympyrb.pcx", 0x36fd0edb72f23f39ull},
        {"lenscirc.pcx", 0x22516a5c077f2f45ull},
        {"lens.pcx", 0x6ac6104033e4b56bull},
        {"tub.pcx", 0x7e02c03b7dcbef94ull},
        {"balls.pcx", 0x841383b90c5f20deull},
        {"bigball.pcx", 0xe8bb70c14de940a1ull},
        {"krid.pcx", 0x2db92b66682f1398ull},
        {"greets.pcx", 0xe399e69546cc198dull},
        {"minitun.flc", 0x13c80820057c368bull},
        {"3d.scn", 0xf70a17f05e345c90ull},
    };
    const Artwork art = generateArt();
    std::vector<uint64_t> made;
    for (const Picture& p : art.pictures)
        made.push_back(digest(digest(0xCBF29CE484222325ull, p.pixels.data(), p.pixels.size()), p.palette.data(), 768));
    for (const Animation& a : art.animations) {
        uint64_t h = digest(0xCBF29CE484222325ull, a.palette.data(), 768);
        for (const std::vector<uint8_t>& frame : a.frames)
            h = digest(h, frame.data(), frame.size());
        made.push_back(h);
    }
    ASSERT_EQ(made.size(), std::size(recorded));
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i], recorded[i].second) << recorded[i].first << std::hex << ": made 0x" << made[i];
}
