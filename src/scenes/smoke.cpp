/*
 * Shows falling columns of smoke, then a rippling picture that opens from the middle of the screen
 * and closes again. smokePrepare cuts the tiles, blurs them into a series of frames and tabulates
 * the fall, so that in phase 1 a column's step number alone gives its row and its blur frame.
 * smokeRun then loads the second picture itself, lets the song position start and end the reveal,
 * and frees all buffers. It leaves the reveal's length in revealFrames, which the lens scene
 * reads.
 */
#include "scenes/smoke.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/pcx.h"
#include "display/display.h"
#include "common/escape.h"
#include "music/clock.h"

// Set at the end of smokeRun and read by lensRun, whose first beat length is a sixteenth of it:
// 768 refreshes would give 48.
int32_t revealFrames = 0;

namespace {

constexpr double pi = 3.141592653589793;

std::unique_ptr<int32_t[]> smokeRowTable;
std::unique_ptr<uint8_t[]> smokeFrameTable;
std::unique_ptr<uint8_t[]> smokeFrames;
std::unique_ptr<uint8_t[]> revealPicture;

uint8_t* tileAt(uint8_t* frames, int frame, int tile) { return frames + frame * smokeFrameBytes + tile * smokeTileBytes; }

}  // namespace

void smokeCutTiles(const uint8_t* picture, uint8_t* frames)
{
    constexpr int blockWidth = 33;
    constexpr int blockHeight = 57;
    // The blocks sit 34 columns apart, 33 of picture and one of gap. Only frame 0 is filled, and
    // the margin around each block is not written, so the buffer must arrive zeroed.
    for (int t = 0; t < smokeTileCount; ++t) {
        uint8_t* tile = tileAt(frames, 0, t);
        for (int r = 0; r < blockHeight; ++r)
            std::copy_n(picture + (1 + r) * screenWidth + 1 + 34 * t, blockWidth, tile + (3 + r) * smokeTileWidth + 6);
    }
}

void smokeBuildFrames(uint8_t* frames, int32_t* rowTable, uint8_t* frameTable)
{
    // The border rows and columns are never written, so every tile keeps a frame of colour 0.
    for (int f = 1; f < smokeFrameCount; ++f)
        for (int t = 0; t < smokeTileCount; ++t) {
            const uint8_t* from = tileAt(frames, f - 1, t);
            uint8_t* to = tileAt(frames, f, t);
            for (int r = 1; r < smokeTileHeight - 1; ++r) {
                const uint8_t* above = from + (r - 1) * smokeTileWidth;
                const uint8_t* row = above + smokeTileWidth;
                const uint8_t* below = row + smokeTileWidth;
                for (int x = 1; x < smokeTileWidth - 1; ++x) {
                    // The mean of the eight neighbours, without the pixel itself. The division
                    // drops the remainder, so the smoke fades as it spreads: a lone pixel of 100
                    // leaves 12 in each neighbour and 0 in its own place.
                    const int sum = above[x - 1] + above[x] + above[x + 1] + row[x - 1] + row[x + 1] +
                                    below[x - 1] + below[x] + below[x + 1];
                    to[r * smokeTileWidth + x] = static_cast<uint8_t>(sum / 8);
                }
            }
        }

    // The column falls along a half sine: fast and blurred at both ends, slow and sharp mid-screen.
    constexpr int half = smokeSteps / 2;
    for (int j = 0; j < smokeSteps; ++j) {
        const double s = std::sin(j * pi * 0.00390625);
        const double rows = 100.0 * s;
        if (j < half) {
            const double blur = 63.0 * s;
            // Step 0 gives row -32 and frame 63, the most blurred. At step 64 the sine is 0.707,
            // which gives row 70 - 32 = 38 and frame 63 - 44 = 19.
            rowTable[j] = static_cast<int32_t>(std::floor(rows)) - 32;
            frameTable[j] = static_cast<uint8_t>(63 - static_cast<int>(std::floor(blur)));
        } else {
            // As the sine falls again the row goes on growing, up to 167. The halves join at row
            // 67: 99 - 32 just below the peak, 167 - 100 on it.
            rowTable[j] = 167 - static_cast<int32_t>(std::floor(rows));
            // Reads an entry of the first half, so the steps must be filled in ascending order.
            frameTable[j] = frameTable[smokeSteps - 1 - j];
        }
    }
}

void drawSmokeTile(uint8_t* target, const uint8_t* frames, int32_t top, int32_t slot, int32_t frame)
{
    const uint8_t* tile = frames + frame * smokeFrameBytes + slot * smokeTileBytes;
    // Clips the tile to the screen: at top -32 drawing starts with tile row 32, at top 167 it
    // stops after 33 rows.
    const int first = std::max(0, -top);
    const int last = std::min(smokeTileHeight, screenHeight - top);
    for (int k = first; k < last; ++k)
        std::copy_n(tile + k * smokeTileWidth, smokeTileWidth,
                    target + (top + k) * screenWidth + smokeTileWidth * slot + 2);
}

void drawSmokeColumns(uint8_t* target, const uint8_t* frames, const int32_t* rowTable,
                      const uint8_t* frameTable, const int32_t* columnStep)
{
    for (int i = 0; i < smokeTileCount; ++i) {
        const int32_t p = columnStep[i];
        // A negative step is a column still waiting its turn, one past the table a column that has
        // finished; neither may index the tables.
        if (p >= 0 && p < smokeSteps)
            drawSmokeTile(target, frames, rowTable[p], i, frameTable[p]);
    }
}

void drawReveal(uint8_t* target, const uint8_t* picture, int32_t revealSize)
{
    const int32_t t = revealSize;
    for (int y = 0; y < screenHeight; ++y) {
        const double wave = 10.0 * std::sin((t + y) * pi * 0.014285714285714285);
        const double envelope = std::sin(pi * y * 0.005);
        const double wobble = wave * envelope;
        // At size 50, screen row 100 has a wave of 4.3 and an envelope of 1, so it shows picture
        // row 104.
        const int32_t source = std::clamp(y + static_cast<int32_t>(wobble), 0, screenHeight - 1);
        uint8_t* row = target + y * screenWidth;
        // The band is tested on the source row, so its edges ripple with the picture. A size of 0
        // or less shows nothing; from 100 on the test is bypassed, since its strict comparison
        // would still drop row 0 at exactly 100.
        if (t >= 100 || (100 - t < source && source < 100 + t))
            std::copy_n(picture + source * screenWidth, screenWidth, row);
        else
            std::fill_n(row, screenWidth, 0);
    }
}

void smokePrepare()
{
    smokeRowTable = std::make_unique<int32_t[]>(smokeSteps);
    smokeFrameTable = std::make_unique<uint8_t[]>(smokeSteps);
    smokeFrames = std::make_unique<uint8_t[]>(smokeFramesBytes);  // zero-filled
    {
        // The inner scope frees this picture before the frames are built.
        auto picture = std::make_unique<uint8_t[]>(screenSize);
        pcxLoadPixels(picture.get(), "smokir.pcx", screenSize);
        smokeCutTiles(picture.get(), smokeFrames.get());
    }
    smokeBuildFrames(smokeFrames.get(), smokeRowTable.get(), smokeFrameTable.get());
    // Run last of all preparations, so this is the palette the show opens with.
    pcxSetPalette("smokir.pcx");
}

void smokeRun()
{
    // Phase 1: the columns start 20 steps apart; the song is read but not heeded.
    int32_t columnStep[smokeTileCount];
    for (int i = 0; i < smokeTileCount; ++i)
        columnStep[i] = -20 * i;
    lastFrame = frameCount;
    // The last column starts furthest behind, so once it is through, the others are too.
    while (columnStep[smokeTileCount - 1] < smokeSteps && !escapeRequested) {
        catchUp([&] {
            for (int32_t& step : columnStep)
                ++step;
        });
        updateSongStatus();
        waitFrame();
        drawSmokeColumns(screen, smokeFrames.get(), smokeRowTable.get(), smokeFrameTable.get(), columnStep);
        pollEscape();
    }

    // Phase 2: the reveal, from song position 1 to position 2.
    std::fill_n(screen, screenSize, 0);
    revealPicture = std::make_unique<uint8_t[]>(screenSize);
    pcxLoadPixels(revealPicture.get(), "greippi.pcx", screenSize);
    pcxSetPalette("greippi.pcx");
    updateSongStatus();
    while (songPosition < 1 && !escapeRequested) {
        updateSongStatus();
        waitFrame();
    }
    int32_t revealSize = 0;
    int32_t revealStep = 1;
    const uint32_t revealStart = frameCount;
    // Set after the wait for position 1, so the waiting time does not enlarge the first band.
    lastFrame = frameCount;
    while (songPosition < 2 && !escapeRequested) {
        catchUp([&] { revealSize += revealStep; });
        updateSongStatus();
        // From row 32 the band shrinks, beginning with the next pass, and does not grow again.
        if (songRow > 31)
            revealStep = -1;
        waitFrame();
        drawReveal(screen, revealPicture.get(), revealSize);
        pollEscape();
    }
    revealFrames = static_cast<int32_t>(frameCount - revealStart);
    revealPicture.reset();
    smokeRelease();
}

void smokeRelease()
{
    smokeFrames.reset();
    smokeFrameTable.reset();
    smokeRowTable.reset();
}

bool smokeHoldsBuffers() { return smokeFrames || smokeFrameTable || smokeRowTable || revealPicture; }
