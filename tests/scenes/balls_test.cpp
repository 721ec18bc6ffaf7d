/*
 * Checks the balls scene's drawing, spawning, ageing and dot background against slow, plain
 * recomputations kept here. Noise pictures go both to the scene's function and to referenceAdd or
 * an index formula, and whole buffers are compared, so a write outside the intended area fails
 * too. ballTable and nextBall are globals that outlive a test, so each test that uses them either
 * fills the table first or counts from the position it finds. The last drawing test takes
 * addScaledSprite as its measure, which the scaled sprite tests tie to referenceAdd.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/random.h"
#include "display/display.h"
#include "samples.h"
#include "scenes/balls.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The generator's formula written out again, to tell which draw went where.
struct Lcg {
    uint32_t seed;
    int32_t next()
    {
        // The unsigned product wraps modulo 2^32, which is part of the formula. Bits 16 to 30 make
        // the draw, 0..32767: seed 1 becomes 1103527590, which gives 16838.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>(seed >> 16 & 0x7FFF);
    }
};

// Sprite values 1..63 with about a quarter of the pixels transparent.
Bytes spriteOf(int width, int height, uint32_t seed)
{
    Bytes b = samples::noise(static_cast<size_t>(width) * height, seed);
    // Bytes 1, 2 and 3 also shift down to 0, so 67 of the 256 byte values end up transparent; 255
    // becomes 63.
    for (uint8_t& v : b)
        v = (v & 3) == 0 ? 0 : v >> 2;
    return b;
}

// All four bounds are inclusive, so the full screen is 0, 0, 319, 199. A left beyond right, or a
// top beyond bottom, admits no pixel.
struct Clip {
    int left, top, right, bottom;
};

// Every pixel of the unscaled w x h square, clipped one by one; 64-bit steps, no clipping ahead.
void referenceAdd(Bytes& destination, int stride, const Bytes& source, int sw, int sh, int centreX, int centreY,
                  int w, int h, Clip clip)
{
    // The steps below divide by w and h, so an empty square has to leave first.
    if (w == 0 || h == 0)
        return;
    // Source steps are in 1/65536 pixel, and sampling starts half a step in. For 128 source pixels
    // on 64, stepX is 131072: n = 0 reads column 1 and n = 63 reads column 127, so the index stays
    // inside the sprite.
    const int64_t stepX = int64_t{sw} * 65536 / w;
    const int64_t stepY = int64_t{sh} * 65536 / h;
    // The halves round down: a width of 63 around 100 starts at 69 and ends at 131, while a width
    // of 64 starts at 68 and also ends at 131.
    const int64_t left = centreX - w / 2;
    const int64_t top = centreY - h / 2;
    for (int64_t m = 0; m < h; ++m)
        for (int64_t n = 0; n < w; ++n) {
            const int64_t x = left + n;
            const int64_t y = top + m;
            if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
                continue;
            const int64_t u = (stepX / 2 + n * stepX) / 65536;
            const int64_t v = (stepY / 2 + m * stepY) / 65536;
            // The at() calls throw on an index outside the buffer instead of touching other
            // memory. A zero must skip the addition altogether, since the cap alone would pull a
            // destination of 250 down to 191.
            const int s = source.at(static_cast<size_t>(v * sw + u));
            uint8_t& d = destination.at(static_cast<size_t>(y * stride + x));
            if (s != 0)
                d = static_cast<uint8_t>(d + s > 191 ? 191 : d + s);
        }
}

// The arguments run x, y, width, height, stride. A block is packed without gaps, 7 bytes a row
// here, while the picture's rows lie 30 bytes apart.
TEST(BallsBlocks, CutPacksARectangleAndPutCopiesItBackOpaque)
{
    constexpr int stride = 30;
    const Bytes source = samples::noise(stride * 17, 3);
    Bytes block(7 * 5 + 4, 0xEE);  // four guard bytes after the block
    cutBlock(4, 3, 7, 5, stride, source.data(), block.data());
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            ASSERT_EQ(block[r * 7 + c], source[(3 + r) * stride + 4 + c]) << r << " " << c;
    EXPECT_EQ(Bytes(block.end() - 4, block.end()), Bytes(4, 0xEE));

    block[0] = 0;  // zeros are copied like any value
    // The fill value marks what putBlock must not touch; the loop below visits the whole target,
    // not just the rectangle.
    Bytes target(stride * 17, 0xEE);
    putBlock(11, 9, 7, 5, stride, target.data(), block.data());
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < stride; ++x) {
            const bool inside = x >= 11 && x < 18 && y >= 9 && y < 14;
            ASSERT_EQ(target[y * stride + x], inside ? block[(y - 9) * 7 + x - 11] : 0xEE) << y << " " << x;
        }
}

TEST(BallsScaledSprite, MatchesAReferenceThatClipsEveryPixel)
{
    constexpr Clip screenClip{0, 0, 319, 199};
    constexpr Clip inner{40, 30, 200, 150};
    // The centre may lie outside the clip. A 64-wide square around 232 starts at column 200, the
    // last one inside the inner clip, and around 233 it misses it; around 9 it ends at column 40,
    // the first one inside.
    struct Case {
        const char* name;
        int centreX, centreY, sw, sh, w, h;
        Clip clip;
    } cases[] = {
        {"inside", 160, 100, 128, 128, 64, 64, screenClip},
        {"doubled, over top and bottom", 160, 100, 128, 128, 256, 256, screenClip},
        {"left edge", 10, 100, 128, 128, 256, 256, screenClip},
        {"right edge", 309, 100, 128, 128, 192, 192, screenClip},
        {"top edge", 160, 10, 128, 128, 128, 128, screenClip},
        {"bottom edge", 160, 189, 128, 128, 128, 128, screenClip},
        {"top-left corner", 10, 10, 128, 128, 256, 256, screenClip},
        {"bottom-right corner", 309, 189, 128, 128, 254, 254, screenClip},
        {"odd sides, wide source", 100, 80, 40, 10, 63, 37, screenClip},
        {"shrunk to a few pixels", 50, 50, 128, 128, 3, 5, screenClip},
        {"one pixel", 7, 9, 128, 128, 1, 1, screenClip},
        {"inner clip, all four edges", 120, 90, 128, 128, 256, 256, inner},
        {"inner clip, left edge", 40, 90, 128, 128, 100, 60, inner},
        {"inner clip, bottom-right", 200, 150, 128, 128, 100, 60, inner},
        {"only the last column at the right", 200 + 32, 90, 128, 128, 64, 64, inner},
        {"one past the right", 200 + 33, 90, 128, 128, 64, 64, inner},
        {"only the first column at the left", 40 - 31, 90, 128, 128, 64, 64, inner},
        {"one past the left", 40 - 32, 90, 128, 128, 64, 64, inner},
        {"only the last row at the bottom", 100, 150 + 32, 128, 128, 64, 64, inner},
        {"one past the bottom", 100, 150 + 33, 128, 128, 64, 64, inner},
        {"only the first row at the top", 100, 30 - 31, 128, 128, 64, 64, inner},
        {"one past the top", 100, 30 - 32, 128, 128, 64, 64, inner},
        {"no width", 100, 100, 128, 128, 0, 64, screenClip},
        {"no height", 100, 100, 128, 128, 64, 0, screenClip},
        {"empty clip across", 100, 100, 128, 128, 64, 64, {100, 0, 99, 199}},
        {"empty clip down", 100, 100, 128, 128, 64, 64, {0, 100, 319, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes sprite = spriteOf(c.sw, c.sh, 5);  // exactly its size, so a stray read shows
        Bytes expected = samples::noise(screenSize, 9);  // values above 191 included
        Bytes drawn = expected;
        // Both pictures start from the same noise, and the reference draws into one while the
        // tested function draws into the other. Comparing the full screen afterwards also catches
        // pixels drawn beyond the clip.
        referenceAdd(expected, screenWidth, sprite, c.sw, c.sh, c.centreX, c.centreY, c.w, c.h, c.clip);
        addScaledSprite(c.centreX, c.centreY, c.sw, c.sh, c.w, c.h, c.clip.left, c.clip.top, c.clip.right,
                        c.clip.bottom, screenWidth, drawn.data(), sprite.data());
        EXPECT_EQ(drawn, expected);
    }
}

TEST(BallsScaledSprite, SumsStopAt191AndZeroLeavesTheDestination)
{
    // One source pixel per destination pixel: 5x1 onto 5x1.
    const Bytes source = {0, 41, 42, 1, 50};
    // From left to right: 250 stays because its source is 0, 150 + 41 just reaches 191, 150 + 42
    // is cut to 191, 250 + 1 drops to 191, and 100 + 50 stays below the ceiling.
    Bytes row = {250, 150, 150, 250, 100};
    addScaledSprite(2, 0, 5, 1, 5, 1, 0, 0, 4, 0, 5, row.data(), source.data());
    EXPECT_EQ(row, (Bytes{250, 191, 191, 191, 150}));

    // Two balls over one another add up, and stop at the ceiling.
    const Bytes flat(16 * 16, 100);
    // Around 32, the 20-wide square covers columns 22..41 and the 40-wide one 12..51. Column 32
    // therefore gets 100 twice and stops at 191, column 14 gets it once, and column 11 lies
    // outside both.
    Bytes target(64 * 64, 0);
    addScaledSprite(32, 32, 16, 16, 20, 20, 0, 0, 63, 63, 64, target.data(), flat.data());
    EXPECT_EQ(target[32 * 64 + 32], 100);
    addScaledSprite(32, 32, 16, 16, 40, 40, 0, 0, 63, 63, 64, target.data(), flat.data());
    EXPECT_EQ(target[32 * 64 + 32], 191);
    EXPECT_EQ(target[32 * 64 + 14], 100);  // covered by the larger one only
    EXPECT_EQ(target[32 * 64 + 11], 0);
}

TEST(BallsSpawn, XFromTheFirstDrawYFromTheSecondAndRecordsTakenInTurn)
{
    // The scene's generator and the local copy start from the same seed, so they stay in step as
    // long as spawnBall takes exactly two draws a ball.
    randomSeed(1);
    Lcg lcg{1};
    // Earlier tests may have moved nextBall, so record numbers are counted from here and not from
    // 0.
    const int32_t start = nextBall;
    spawnBall(256);
    const Ball& first = ballTable[start];
    // The generator's first two values from seed 1 are 16838 and 5758.
    EXPECT_EQ(first.x, 16838 % 300 + 10);
    EXPECT_EQ(first.y, 5758 % 180 + 10);
    // These two draws were used up by the first ball; skipping them lines the copy up with the
    // next spawn.
    lcg.next();
    lcg.next();
    // With i = ballCount the index comes round to start again, so the last pass overwrites the
    // first ball's record.
    for (int i = 1; i <= ballCount; ++i) {
        spawnBall(2 * i);
        const Ball& b = ballTable[(start + i) % ballCount];
        EXPECT_EQ(b.active, 1);
        EXPECT_EQ(b.x, lcg.next() % 300 + 10) << i;
        EXPECT_EQ(b.y, lcg.next() % 180 + 10) << i;
        EXPECT_EQ(b.size, 2 * i);
        // The position wraps to 0 after the last record.
        EXPECT_EQ(nextBall, (start + i + 1) % ballCount);
    }
    // The 65th ball took the first one's record while it was still alive.
    EXPECT_EQ(ballTable[start].size, 2 * ballCount);
}

// A live ball loses 2 a refresh and is freed when nothing is left, so size 256 lasts 128 refreshes
// and size 64 lasts 32.
TEST(BallsAgeing, ShrinkByTwoAndFreeTheRecordAtZero)
{
    for (Ball& b : ballTable)
        b = {0, 50, 50, 0};
    ballTable[0] = {1, 20, 30, 256};
    ballTable[1] = {1, 20, 30, 64};
    ballTable[2] = {1, 20, 30, 3};    // odd: 1, then -1, stored as 0
    ballTable[3] = {1, 20, 30, 0};    // freed at the first refresh
    ballTable[4] = {0, 20, 30, 100};  // free records are left alone
    // The refreshes are counted from the start of the test, not from the previous entry, so the
    // entries must stay in ascending order. The one at 140 shows that a freed record no longer
    // shrinks.
    struct Expected {
        int refreshes;
        Ball ball[5];
    } expectations[] = {
        {1, {{1, 20, 30, 254}, {1, 20, 30, 62}, {1, 20, 30, 1}, {0, 20, 30, 0}, {0, 20, 30, 100}}},
        {2, {{1, 20, 30, 252}, {1, 20, 30, 60}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 100}}},
        {31, {{1, 20, 30, 194}, {1, 20, 30, 2}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 100}}},
        {32, {{1, 20, 30, 192}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 100}}},
        {127, {{1, 20, 30, 2}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 100}}},
        {128, {{0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 100}}},
        {140, {{0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 0}, {0, 20, 30, 100}}},
    };
    // Carried over from entry to entry: going from 2 to 31 runs 29 more refreshes on the same
    // table.
    int done = 0;
    for (const Expected& e : expectations) {
        for (; done < e.refreshes; ++done)
            ballsAge();
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message() << "after " << e.refreshes << ", record " << k);
            EXPECT_EQ(ballTable[k].active, e.ball[k].active);
            EXPECT_EQ(ballTable[k].size, e.ball[k].size);
            EXPECT_EQ(ballTable[k].x, 20);
        }
    }
}

// The sizes of the balls one call of the events starts, from the records it took.
std::vector<int32_t> spawnedBy(uint32_t row, int32_t& lastEventRow)
{
    // Walks the ring from the old position to the new one, so the sizes come in spawn order even
    // across the table's end. A call that started exactly ballCount balls would look like none.
    const int32_t before = nextBall;
    ballsSpawnEvents(row, lastEventRow);
    std::vector<int32_t> sizes;
    for (int32_t k = before; k != nextBall; k = (k + 1) % ballCount)
        sizes.push_back(ballTable[k].size);
    return sizes;
}

TEST(BallsEvents, EveryFourthRowTwoBallsSixRowsOneAndNothingElse)
{
    // The second ball's size repeats every 16 rows.
    const int32_t second[4] = {256, 192, 128, 64};
    for (uint32_t row = 0; row < 64; ++row) {
        SCOPED_TRACE(row);
        // Starting afresh for every row keeps the once-only rule out of this test, so just the row
        // decides. Row 20 gives 20 % 16 / 4 = 1, a second ball of 192.
        int32_t lastEventRow = -1;  // the first pass of the scene
        const std::vector<int32_t> sizes = spawnedBy(row, lastEventRow);
        const bool solo = row == 51 || row == 54 || row == 57 || row == 58 || row == 59 || row == 62;
        if (row % 4 == 0) {
            EXPECT_EQ(sizes, (std::vector<int32_t>{256, second[row % 16 / 4]}));
            EXPECT_EQ(lastEventRow, static_cast<int32_t>(row));
        } else if (solo) {
            EXPECT_EQ(sizes, std::vector<int32_t>{256});
            EXPECT_EQ(lastEventRow, static_cast<int32_t>(row));
        } else {
            EXPECT_TRUE(sizes.empty());
            // A quiet row must leave the remembered row alone, or the last event could fire again.
            EXPECT_EQ(lastEventRow, -1);
        }
    }
}

TEST(BallsEvents, EachEventFiresOnceUntilAnotherEventRowComes)
{
    struct Pass {
        uint32_t row;
        size_t balls;
    } passes[] = {
        {0, 2}, {0, 0}, {0, 0},  // one row over three passes
        {1, 0}, {2, 0},
        {0, 0},                  // back to row 0 with only quiet rows between: no second time
        {4, 2}, {5, 0}, {4, 0},
        {51, 1}, {51, 0}, {52, 2}, {51, 1},  // another event between, so 51 fires again
        {57, 1}, {58, 1}, {59, 1}, {60, 2}, {62, 1}, {62, 0}, {63, 0}, {0, 2},
    };
    // One variable lives through all passes, so each entry depends on the ones before it. The
    // final row 0 fires because 62 was the last event row by then.
    int32_t lastEventRow = -1;
    for (const Pass& p : passes) {
        SCOPED_TRACE(testing::Message() << "row " << p.row << " after event row " << lastEventRow);
        EXPECT_EQ(spawnedBy(p.row, lastEventRow).size(), p.balls);
    }
}

FlcAnimation animationOf(Bytes& pixels, int width, int height)
{
    // The animation only points into the caller's bytes, so these must outlive it and must not be
    // resized. The remaining fields are zero.
    FlcAnimation a{};
    a.pixels = pixels.data();
    a.width = width;
    a.height = height;
    return a;
}

TEST(BallsDots, EveryCellShowsTheSpriteOfItsValueOverFour)
{
    const Bytes sprites = samples::noise(ballSpriteCount * ballSpriteBytes, 4);
    // One value for each 5 x 5 cell of the 320 x 200 screen. As 37 is odd, a row holds each value
    // 0..63 once, and i / 64 shifts the next row by one, so mixed-up rows show.
    Bytes pixels(64 * 40);
    for (int i = 0; i < 64 * 40; ++i)
        pixels[i] = static_cast<uint8_t>((i * 37 + i / 64) % 64);
    const FlcAnimation animation = animationOf(pixels, 64, 40);
    Bytes target(screenSize, 0xEE);
    ballsDrawDots(target.data(), sprites.data(), &animation);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            // Pixel x = 12, y = 10 lies in cell 2, 2. Its value is (130 * 37 + 2) % 64 = 12, so
            // sprite 3 is used, at byte 3 * 25 + 0 * 5 + 2 = 77.
            const int sprite = pixels[y / 5 * 64 + x / 5] / 4;
            ASSERT_EQ(target[y * screenWidth + x], sprites[sprite * 25 + y % 5 * 5 + x % 5]) << y << " " << x;
        }
}

TEST(BallsDots, OtherShapesAndLargeValuesStayWithinTheAnimationAndTheSixteenSprites)
{
    const Bytes sprites = samples::noise(ballSpriteCount * ballSpriteBytes, 6);
    struct Case {
        const char* name;
        bool opened;
        int width, height;
    } cases[] = {
        {"none opened", false, 0, 0},  {"narrower and lower", true, 30, 20}, {"one line", true, 64, 1},
        {"wider and taller", true, 100, 50}, {"the show's sides", true, 64, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes pixels(static_cast<size_t>(c.width) * c.height);  // values 0..255
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 13);
        const FlcAnimation animation = animationOf(pixels, c.width, c.height);
        Bytes target(screenSize, 0xEE);
        // A null animation has to draw like one of all zeros: sprite 0 in every cell.
        ballsDrawDots(target.data(), sprites.data(), c.opened ? &animation : nullptr);
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                // Cells outside the animation read as 0; the top-left 64x40 of a larger one is shown.
                const int i = x / 5;
                const int j = y / 5;
                const int value = i < c.width && j < c.height ? pixels[j * c.width + i] : 0;
                // Without the limit a value of 255 would pick sprite 63, far beyond the sixteen.
                const int sprite = value >= 64 ? 15 : value / 4;
                ASSERT_EQ(target[y * screenWidth + x], sprites[sprite * 25 + y % 5 * 5 + x % 5]) << y << " " << x;
            }
    }
}

TEST(BallsDrawing, LiveBallsOnlyAtTheirPlacesAndSizes)
{
    // Full-range ball values: the prescaled squares hold min(value, 191), which must add the same.
    const Bytes ball = samples::noise(bigBallBytes, 8);
    Bytes scales(ballScalesBytes);
    ballsScaleBall(ball.data(), scales.data());
    struct Case {
        const char* name;
        std::vector<Ball> live;  // into records 3, 40, 63, ...
    } cases[] = {
        {"prescaled sizes at the edges", {{1, 10, 189, 256}, {1, 200, 60, 100}, {1, 309, 10, 2}}},
        {"sizes without a square: odd, above 256", {{1, 160, 100, 37}, {1, 20, 30, 300}, {1, 300, 150, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale records from other tests are overwritten. A free one drawn by mistake would be a
        // full-size ball in mid-screen and could not go unnoticed.
        for (Ball& b : ballTable)
            b = {0, 160, 100, 256};  // free: never drawn
        const int records[] = {3, 40, 63};
        for (size_t k = 0; k < c.live.size(); ++k)
            ballTable[records[k]] = c.live[k];
        Bytes expected = samples::noise(screenSize, 2);
        Bytes drawn = expected;
        // Overlapping balls give the same picture in any order, since capped sums do not depend on
        // it.
        for (const Ball& b : c.live)
            referenceAdd(expected, screenWidth, ball, 128, 128, b.x, b.y, b.size, b.size, {0, 0, 319, 199});
        ballsDrawBalls(drawn.data(), ball.data(), scales.data());
        EXPECT_EQ(drawn, expected);
    }
}

TEST(BallsDrawing, EveryPrescaledSizeAddsAsTheBallScaledOnTheFly)
{
    const Bytes ball = samples::noise(bigBallBytes, 11);
    Bytes scales(ballScalesBytes);
    ballsScaleBall(ball.data(), scales.data());
    for (Ball& b : ballTable)
        b = {0, 160, 100, 256};
    const Bytes background = samples::noise(screenSize, 12);
    for (int32_t size = 2; size <= ballLargestSize; size += 2) {
        // The place moves with the size, so different edges get cut. Size 256 sits at x = 261, y =
        // 83 and runs over the right edge; the other records stay free.
        ballTable[0] = {1, 5 + size % 300, 7 + size % 180, size};
        Bytes expected = background;
        addScaledSprite(ballTable[0].x, ballTable[0].y, 128, 128, size, size, 0, 0, 319, 199, 320, expected.data(),
                        ball.data());
        Bytes drawn = background;
        ballsDrawBalls(drawn.data(), ball.data(), scales.data());
        ASSERT_EQ(drawn, expected) << size;
    }
}

}  // namespace
