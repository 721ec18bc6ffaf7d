/*
 * Draws a two-phase scene from pictures built ahead of time. ringsPrepare fills the file-level
 * buffers and ringsRun reads them, so it has to come first. Phase 1 copies one ring picture to the
 * screen, chosen by song row. Phase 2 uses the same pictures as a displacement map: a pixel's ring
 * value picks an offset into ringsPicture, while ringLevel chooses the map and ringTime turns the
 * offsets. ringsRun ends by releasing the buffers, so another run needs another ringsPrepare.
 */
#include "scenes/rings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "data/pcx.h"
#include "display/display.h"
#include "common/escape.h"
#include "music/clock.h"
#include "scenes/words.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr int halfWidth = screenWidth / 2;
constexpr int halfHeight = screenHeight / 2;

std::unique_ptr<uint8_t[]> ringsPicture;
std::unique_ptr<uint8_t[]> ringPictures;
std::unique_ptr<int8_t[]> ringSinTable;
std::unique_ptr<int8_t[]> ringCosTable;
std::unique_ptr<Palette> ringsPalette;

// Rows 0..99 into rows 199..100.
void mirrorDown(uint8_t* picture)
{
    for (int y = 0; y < halfHeight; ++y)
        std::copy_n(picture + y * screenWidth, screenWidth, picture + (screenHeight - 1 - y) * screenWidth);
}

}  // namespace

void ringsBuildTables(int8_t* sinTable, int8_t* cosTable)
{
    for (int i = 0; i < ringTableSize; ++i) {
        const double a = i * pi * 0.0078125;
        // The amplitudes limit the displacement to 39 columns and 19 rows, one less than the
        // window's margins of 40 and 20; raising either means moving the window too.
        sinTable[i] = static_cast<int8_t>(std::floor(std::sin(a) * 39.0));
        cosTable[i] = static_cast<int8_t>(std::floor(std::cos(a) * 19.0));
    }
}

float ringFactor(int k) { return static_cast<float>(0.7 + k * 0.0833333358168602); }

void ringsBuildPictures(uint8_t* pictures)
{
    // The centre lies between pixels, so the top-left quadrant at (y, x) is at distance
    // (99 - y, 159 - x) and the other three are its mirror images.
    for (int k = 0; k < ringPictureCount; ++k) {
        const double f = ringFactor(k);
        uint8_t* picture = pictures + k * screenSize;
        for (int y = 0; y < halfHeight; ++y) {
            const int m = halfHeight - 1 - y;
            uint8_t* row = picture + y * screenWidth;
            for (int x = 0; x < halfWidth; ++x) {
                const int l = halfWidth - 1 - x;
                const double distance = std::sqrt(static_cast<double>(l * l + m * m));
                // The scaled distance is folded into a triangle wave of period 32. The corner
                // pixel of picture 0 lies at distance 187.3; times 0.7 that is 131, and 131 & 31 =
                // 3. Values 16..31 run back down, 20 becoming 11, so neighbouring rings meet
                // without a jump and stay within phase 1's sixteen colours.
                const int v = static_cast<int>(std::floor(distance * f)) & 31;
                const uint8_t value = static_cast<uint8_t>(v <= 15 ? v : 31 - v);
                row[x] = value;
                row[screenWidth - 1 - x] = value;
            }
        }
        mirrorDown(picture);
    }
}

void ringsMakeSymmetric(uint8_t* picture)
{
    // The right half goes first, because mirrorDown copies whole rows and so carries it into the
    // lower half.
    for (int y = 0; y < halfHeight; ++y) {
        uint8_t* row = picture + y * screenWidth;
        for (int x = 0; x < halfWidth; ++x)
            row[screenWidth - 1 - x] = row[x];
    }
    mirrorDown(picture);
}

int32_t ringPictureForRow(uint32_t row, int32_t previous)
{
    constexpr uint32_t thresholds[] = {4, 8, 10, 12, 14};
    int32_t index = previous;
    // No early exit: the thresholds ascend, so the last one passed wins. Row 9 passes 4 and 8 and
    // gives picture 2; from row 14 on it is picture 5.
    for (int i = 0; i < 5; ++i)
        if (row >= thresholds[i])
            index = i + 1;
    return index;
}

void ringsUpdate(int32_t& ringTime, int32_t& ringLevel, int32_t& nextBeatRow, uint32_t row)
{
    ++ringTime;
    if (ringLevel < ringPictureCount - 1 && ringTime % 2 == 0)
        ++ringLevel;
    // Tested after the step above, so on a beat the level is 0 whatever the parity of ringTime.
    if (takeBeat(nextBeatRow, row))
        ringLevel = 0;
}

void ringsDrawWindow(uint8_t* target, const uint8_t* rings, const uint8_t* picture, const int8_t* sinTable,
                     const int8_t* cosTable, int32_t ringTime)
{
    const int32_t t = ringTime;
    // The two phases advance at different speeds, about 1.28 and 2.7 entries per refresh: at t =
    // 10 the indices are 12 and 27. The mask wraps them round the 256-entry turn.
    const int u = sinTable[(100 * t / 78) & 255];
    const int w = cosTable[(100 * t / 37) & 255];
    // The displacement depends on the ring value alone: one offset per value for this frame,
    // pointer-sized so that it indexes the picture directly.
    std::ptrdiff_t offset[256];
    for (int v = 0; v < 256; ++v) {
        // The low 8 bits: u + v and w + v may be negative.
        const int dx = sinTable[(4 * (u + v)) & 255];
        const int dy = cosTable[(4 * (w + v)) & 255];
        // Any offset keeps the source inside the picture without clamping: rows 20 - 19 = 1 to 179
        // + 19 = 198, columns 40 - 39 = 1 to 279 + 39 = 318.
        offset[v] = dy * screenWidth + dx;
    }
    // Four pixels to a stored word.
    for (int y = ringsWindowTop; y < ringsWindowTop + ringsWindowHeight; ++y)
        for (int x = ringsWindowLeft; x < ringsWindowLeft + ringsWindowWidth; x += 4) {
            const int p = y * screenWidth + x;
            const uint8_t* ring = rings + p;
            storeWord(target + p, gatherWord(picture + p, [&](int k) { return offset[ring[k]] + k; }, 0));
        }
}

void ringsPrepare()
{
    ringsPicture = std::make_unique<uint8_t[]>(screenSize);
    ringPictures = std::make_unique<uint8_t[]>(ringPictureCount * screenSize);
    ringSinTable = std::make_unique<int8_t[]>(ringTableSize);
    ringCosTable = std::make_unique<int8_t[]>(ringTableSize);
    ringsPalette = std::make_unique<Palette>();
    ringsBuildTables(ringSinTable.get(), ringCosTable.get());
    ringsBuildPictures(ringPictures.get());
    pcxReadPalette(*ringsPalette, "ympyrb.pcx");
    pcxLoadPixels(ringsPicture.get(), "ympyrb.pcx", screenSize);
    ringsMakeSymmetric(ringsPicture.get());
}

void ringsRun()
{
    // Phase 1: sixteen colours, from every third palette entry.
    const Palette& palette = *ringsPalette;
    for (int i = 0; i < 16; ++i)
        setPaletteEntry(static_cast<uint8_t>(i), palette[9 * i], palette[9 * i + 1], palette[9 * i + 2]);
    updateSongStatus();
    int32_t ringIndex = 0;
    int32_t nextBeatRow = 4;
    while (songPosition < 5 && !escapeRequested) {
        // The row read in the previous pass picks the picture.
        ringIndex = ringPictureForRow(songRow, ringIndex);
        updateSongStatus();
        waitFrame();
        std::copy_n(ringPictures.get() + ringIndex * screenSize, screenSize, screen);
        pollEscape();
    }

    // Phase 2: the displaced picture; the song status is not read again before the loop.
    int32_t ringTime = 0;
    int32_t ringLevel = 0;
    // Counting starts afresh here, so that phase 1's refreshes do not go into ringTime.
    lastFrame = frameCount;
    setPalette(palette);
    while (songPosition < 7 && !escapeRequested) {
        catchUp([&] { ringsUpdate(ringTime, ringLevel, nextBeatRow, songRow); });
        updateSongStatus();
        waitFrame();
        // Only the window is redrawn; around it the last ring picture of phase 1 stays on the
        // screen, now in the full palette.
        ringsDrawWindow(screen, ringPictures.get() + ringLevel * screenSize, ringsPicture.get(),
                        ringSinTable.get(), ringCosTable.get(), ringTime);
        pollEscape();
    }
    ringsRelease();
}

void ringsRelease()
{
    ringsPalette.reset();
    ringsPicture.reset();
    ringPictures.reset();
    ringSinTable.reset();
    ringCosTable.reset();
}

bool ringsHoldsBuffers() { return ringsPalette || ringsPicture || ringPictures || ringSinTable || ringCosTable; }
