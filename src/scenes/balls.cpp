#include "scenes/balls.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/escape.h"
#include "common/random.h"
#include "data/pcx.h"
#include "display/display.h"
#include "music/clock.h"

Ball ballTable[ballCount];
int32_t nextBall = 0;

namespace {

// "balls.pcx": 10 rows of 320.
constexpr int ballSheetBytes = 10 * screenWidth;
// Additions stop here: the palette's colours above it are never produced.
constexpr int ballsCeiling = 191;
// Rows of a pattern that bring one more large ball.
constexpr uint32_t soloRows[] = {51, 54, 57, 58, 59, 62};

std::unique_ptr<uint8_t[]> ballSprites;
std::unique_ptr<uint8_t[]> bigBall;
std::unique_ptr<uint8_t[]> bigBallScales;
std::unique_ptr<Palette> ballsPalette;
std::unique_ptr<FlcAnimation, void (*)(FlcAnimation*)> ballsAnimation{nullptr, flcClose};
std::unique_ptr<uint8_t[]> ballsFrame;

// The sprite of cell (i, j): a missing cell reads as the 0 of a freshly opened animation, and a
// value past 63 as the largest dot rather than a byte beyond the sixteen sprites.
int dotSprite(const FlcAnimation* animation, int i, int j)
{
    if (!animation || i >= animation->width || j >= animation->height)
        return 0;
    return std::min(animation->pixels[j * animation->width + i] >> 2, ballSpriteCount - 1);
}

// Adds count source pixels onto out: 0 adds nothing, sums above the ceiling become the ceiling.
// Worked in bytes, 16 at a time: the sum held at 255 (o + min(source, 255 - o)), then at the
// ceiling, or at 255 where source is 0. The last 16 are worked from out as it was and stored
// after the rest, over what those stored already, so that no byte takes its source twice.
void addSpriteRow(uint8_t* __restrict out, const uint8_t* __restrict row, int32_t count)
{
    constexpr int chunk = 16;
    auto add = [](uint8_t o, uint8_t source) {
        const uint8_t cap = source != 0 ? ballsCeiling : 255;
        return std::min(static_cast<uint8_t>(o + std::min(source, static_cast<uint8_t>(255 - o))), cap);
    };
    if (count < chunk) {
        for (int32_t n = 0; n < count; ++n)
            out[n] = add(out[n], row[n]);
        return;
    }
    const int32_t lastStart = count - chunk;
    uint8_t last[chunk];
    for (int k = 0; k < chunk; ++k)
        last[k] = add(out[lastStart + k], row[lastStart + k]);
    for (int32_t n = 0; n + chunk <= count; n += chunk)
        for (int k = 0; k < chunk; ++k)
            out[n + k] = add(out[n + k], row[n + k]);
    std::copy_n(last, chunk, out + lastStart);
}

// The same for the source columns u >> 16 of u, u + step, ...: gathered a chunk at a time.
void addScaledRow(uint8_t* out, const uint8_t* sourceRow, int32_t u, int32_t step, int32_t count)
{
    constexpr int32_t chunk = 64;
    uint8_t samples[chunk];
    for (int32_t n = 0; n < count; n += chunk) {
        const int32_t c = std::min(chunk, count - n);
        for (int32_t k = 0; k < c; ++k, u += step)
            samples[k] = sourceRow[u >> 16];
        addSpriteRow(out + n, samples, c);
    }
}

// Where the prescaled ball of an even size starts: the squares of sizes 2, 4, ... lie one after another.
int32_t ballScaleOffset(int32_t size)
{
    const int32_t n = size / 2 - 1;
    return 4 * n * (n + 1) * (2 * n + 1) / 6;
}

}  // namespace

void cutBlock(int32_t x, int32_t y, int32_t width, int32_t height, int32_t stride, const uint8_t* source,
              uint8_t* destination)
{
    for (int32_t r = 0; r < height; ++r)
        std::copy_n(source + (y + r) * stride + x, width, destination + r * width);
}

void putBlock(int32_t x, int32_t y, int32_t width, int32_t height, int32_t stride, uint8_t* destination,
              const uint8_t* source)
{
    // memcpy, not copy_n's memmove: with the dots' fixed 5 bytes it becomes two moves, not a call.
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(destination + (y + r) * stride + x, source + r * width, static_cast<size_t>(width));
}

void addScaledSprite(int32_t centreX, int32_t centreY, int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                     int32_t height, int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom,
                     int32_t stride, uint8_t* destination, const uint8_t* source)
{
    const int32_t w = width;
    const int32_t h = height;
    if (w == 0 || h == 0)
        return;
    int32_t left = centreX - (w >> 1);
    int32_t top = centreY - (h >> 1);
    if (clipLeft > clipRight || clipTop > clipBottom || left > clipRight || top > clipBottom || left <= clipLeft - w ||
        top <= clipTop - h)
        return;
    // Source pixels per destination pixel, 16 fraction bits; sampled at each pixel's middle.
    const int32_t stepX = sourceWidth * 65536 / w;
    const int32_t stepY = sourceHeight * 65536 / h;
    int32_t uStart = stepX / 2;
    int32_t vStart = stepY / 2;
    int32_t columns = w;
    int32_t rows = h;
    // Clipped once here, so the loops below test no bounds.
    if (left < clipLeft) {
        const int32_t skip = clipLeft - left;
        uStart += skip * stepX;
        columns -= skip;
        left = clipLeft;
    }
    if (top < clipTop) {
        const int32_t skip = clipTop - top;
        vStart += skip * stepY;
        rows -= skip;
        top = clipTop;
    }
    if (left + columns - 1 > clipRight)
        columns = clipRight - left + 1;
    if (top + rows - 1 > clipBottom)
        rows = clipBottom - top + 1;

    for (int32_t m = 0; m < rows; ++m) {
        const uint8_t* sourceRow = source + ((vStart + m * stepY) >> 16) * sourceWidth;
        uint8_t* out = destination + (top + m) * stride + left;
        // Unscaled columns (a prescaled ball) are one run of the source row.
        if (stepX == 65536)
            addSpriteRow(out, sourceRow + (uStart >> 16), columns);
        else
            addScaledRow(out, sourceRow, uStart, stepX, columns);
    }
}

void ballsScaleBall(const uint8_t* ball, uint8_t* scales)
{
    // Added onto zeros, each pixel becomes min(b, 191) or stays 0; adding that later gives what
    // adding b itself would, min(out + b, 191).
    for (int32_t size = 2; size <= ballLargestSize; size += 2) {
        uint8_t* square = scales + ballScaleOffset(size);
        std::fill_n(square, size * size, 0);
        addScaledSprite(size >> 1, size >> 1, bigBallSide, bigBallSide, size, size, 0, 0, size - 1, size - 1, size,
                        square, ball);
    }
}

void spawnBall(int32_t size)
{
    Ball& b = ballTable[nextBall];
    b.active = 1;
    b.x = randomNext() % 300 + 10;
    b.y = randomNext() % 180 + 10;
    b.size = size;
    nextBall = (nextBall + 1) % ballCount;
}

void ballsAge()
{
    for (Ball& b : ballTable) {
        if (!b.active)
            continue;
        if (b.size > 0)
            b.size -= 2;
        if (b.size < 0) {
            b.size = 0;
            b.active = 0;
        } else if (b.size == 0) {
            b.active = 0;
        }
    }
}

void ballsSpawnEvents(uint32_t row, int32_t& lastEventRow)
{
    const auto r = static_cast<int32_t>(row);
    if (r != lastEventRow && r % 4 == 0) {
        spawnBall(256);
        spawnBall((16 - r % 16) * 16);
        lastEventRow = r;
    }
    if (r != lastEventRow && std::find(std::begin(soloRows), std::end(soloRows), row) != std::end(soloRows)) {
        spawnBall(256);
        lastEventRow = r;
    }
}

void ballsDrawDots(uint8_t* target, const uint8_t* sprites, const FlcAnimation* animation)
{
    // Each sprite row as the first 5 bytes of a word: a cell is five 8-byte stores, one a row,
    // whose last 3 bytes the next cell to the right covers again. The last column, whose stores
    // would run past the rows, is put as blocks.
    constexpr int lastColumn = ballsCellColumns - 1;
    uint64_t spriteRows[ballSpriteCount * ballSpriteSide] = {};
    for (int n = 0; n < ballSpriteCount * ballSpriteSide; ++n)
        std::memcpy(&spriteRows[n], sprites + ballSpriteSide * n, ballSpriteSide);
    for (int j = 0; j < ballsCellRows; ++j) {
        int sprite[ballsCellColumns];
        for (int i = 0; i < ballsCellColumns; ++i)
            sprite[i] = dotSprite(animation, i, j);
        uint8_t* band = target + ballSpriteSide * j * screenWidth;
        for (int i = 0; i < lastColumn; ++i)
            for (int r = 0; r < ballSpriteSide; ++r)
                std::memcpy(band + r * screenWidth + ballSpriteSide * i, &spriteRows[ballSpriteSide * sprite[i] + r],
                            sizeof(uint64_t));
        putBlock(ballSpriteSide * lastColumn, ballSpriteSide * j, ballSpriteSide, ballSpriteSide, screenWidth, target,
                 sprites + ballSpriteBytes * sprite[lastColumn]);
    }
}

void ballsDrawBalls(uint8_t* target, const uint8_t* ball, const uint8_t* scales)
{
    for (const Ball& b : ballTable) {
        if (!b.active)
            continue;
        // A prescaled square is drawn at its own size: the same pixels without the per-pixel gather.
        if (b.size % 2 == 0 && b.size >= 2 && b.size <= ballLargestSize)
            addScaledSprite(b.x, b.y, b.size, b.size, b.size, b.size, 0, 0, screenWidth - 1, screenHeight - 1,
                            screenWidth, target, scales + ballScaleOffset(b.size));
        else
            addScaledSprite(b.x, b.y, bigBallSide, bigBallSide, b.size, b.size, 0, 0, screenWidth - 1,
                            screenHeight - 1, screenWidth, target, ball);
    }
}

void ballsPrepare()
{
    ballSprites = std::make_unique<uint8_t[]>(ballSpriteCount * ballSpriteBytes);
    ballsPalette = std::make_unique<Palette>();
    bigBall = std::make_unique<uint8_t[]>(bigBallBytes);
    {
        // The sprites lie in rows 1..5 of the sheet, one column apart: columns 1..5, 7..11, ...
        auto sheet = std::make_unique<uint8_t[]>(ballSheetBytes);
        pcxLoadPixels(sheet.get(), "balls.pcx", ballSheetBytes);
        for (int k = 0; k < ballSpriteCount; ++k)
            cutBlock(1 + 6 * k, 1, ballSpriteSide, ballSpriteSide, screenWidth, sheet.get(),
                     ballSprites.get() + ballSpriteBytes * k);
    }
    pcxLoadPixels(bigBall.get(), "bigball.pcx", bigBallBytes);
    bigBallScales = std::make_unique<uint8_t[]>(ballScalesBytes);
    ballsScaleBall(bigBall.get(), bigBallScales.get());
    ballsAnimation.reset(flcOpen("minitun.flc"));
    pcxReadPalette(*ballsPalette, "bigball.pcx");
    for (Ball& b : ballTable)
        b.active = 0;
}

void ballsRun()
{
    int32_t lastEventRow = -1;
    // Seeded here, so the balls fall on the same places at every showing.
    randomSeed(1);
    std::fill_n(screen, screenSize, 0);
    setPalette(*ballsPalette);
    // Never cleared: the dots cover every byte of it each pass.
    ballsFrame = std::make_unique<uint8_t[]>(screenSize);
    updateSongStatus();
    lastFrame = frameCount;
    while (songPosition < 15 && !escapeRequested) {
        // Ageing before the events: a new ball is first drawn at its full size.
        catchUp([] {
            flcNextFrame(ballsAnimation.get());
            ballsAge();
        });
        updateSongStatus();
        ballsSpawnEvents(songRow, lastEventRow);
        ballsDrawDots(ballsFrame.get(), ballSprites.get(), ballsAnimation.get());
        ballsDrawBalls(ballsFrame.get(), bigBall.get(), bigBallScales.get());
        waitFrame();
        std::copy_n(ballsFrame.get(), screenSize, screen);
        pollEscape();
    }
    ballsFrame.reset();
    ballsRelease();
}

void ballsRelease()
{
    ballSprites.reset();
    ballsAnimation.reset();
    bigBall.reset();
    bigBallScales.reset();
    ballsPalette.reset();
}

bool ballsHoldsBuffers() { return ballSprites || bigBall || bigBallScales || ballsPalette || ballsAnimation || ballsFrame; }
