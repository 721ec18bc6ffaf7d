#include "scenes/lens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "common/escape.h"
#include "common/random.h"
#include "data/pcx.h"
#include "display/display.h"
#include "music/clock.h"
#include "scenes/smoke.h"
#include "scenes/words.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr int lensCentre = lensSize / 2;

std::unique_ptr<Palette> lensPalette;
std::unique_ptr<uint8_t[]> lensMask;
std::unique_ptr<uint8_t[]> lensPicture;
std::unique_ptr<int32_t[]> lensTable;
std::unique_ptr<uint8_t[]> lensCanvas;

}  // namespace

void lensBuildTable(const uint8_t* mask, int32_t* table)
{
    // A glass sphere of radius 70 over the square: magnified 70/30 at the centre, squeezed at the rim.
    for (int j = 0; j < lensSize; ++j)
        for (int i = 0; i < lensSize; ++i) {
            if (!mask[j * lensSize + i])
                continue;
            const int x = i - lensCentre;
            const int y = j - lensCentre;
            const int e = std::abs(4900 - x * x - y * y);
            float r = static_cast<float>(std::sqrt(static_cast<double>(e)));
            if (r == 0.0f)
                r = 0.00001f;
            const double q = 1.0 / r;
            const auto u = static_cast<int32_t>((30 * x) * q + 64.0);
            const auto v = static_cast<int32_t>((30 * y) * q + 64.0);
            const bool inside = u >= 0 && u < lensSize && v >= 0 && v < lensSize;
            table[j * lensSize + i] = inside ? u + screenWidth * v : i + screenWidth * j;
        }
}

LensBeat lensBeatStart(int32_t revealFrames)
{
    // A reveal cut short by Esc, or skipped, measures under 16 refreshes; the length is a divisor.
    return {std::max(revealFrames / 16, 1), 0, 0, 0, 4};
}

void lensUpdate(LensBeat& beat, uint32_t row)
{
    beat.beatPhase = (beat.beatPhase + 1) % beat.beatLength;
    ++beat.lensTime;
    if (takeBeat(beat.nextBeatRow, row)) {
        // lensTime has moved on since the last beat, so the new length is at least 1.
        beat.beatLength = beat.lensTime - beat.lastBeatTime;
        beat.lastBeatTime = beat.lensTime;
        beat.beatPhase = 0;
    }
}

void lensDrawBackground(uint8_t* canvas, const uint8_t* picture, uint32_t position, uint32_t row)
{
    if (position >= 8 || row >= 32) {
        std::copy_n(picture, screenSize, canvas);
        return;
    }
    const int top = 94 - 12 * static_cast<int>(row / 4);
    const int bytes = (screenHeight - 2 * top) * screenWidth;
    std::copy_n(picture + top * screenWidth, bytes, canvas + top * screenWidth);
}

int32_t lensLeft(int32_t lensTime)
{
    const double a = lensTime * pi * 0.005;
    return static_cast<int32_t>(96.0 + 90.0 * std::cos(a));
}

int32_t lensTop(int32_t beatPhase, int32_t beatLength)
{
    const double a = pi * (beatPhase + beatLength) / beatLength;
    return static_cast<int32_t>(72.0 + 68.0 * std::sin(a));
}

void lensDraw(uint8_t* canvas, const uint8_t* picture, const uint8_t* mask, const int32_t* table, int32_t left,
              int32_t top)
{
    // Four pixels at a time: four inside the mask, most of a round lens, are one stored word,
    // four outside are passed over, and only those on its edge go pixel by pixel.
    const uint8_t* source = picture + top * screenWidth + left;
    auto noZeroByte = [](uint32_t word) { return ((word - 0x01010101u) & ~word & 0x80808080u) == 0; };
    for (int j = 0; j < lensSize; ++j) {
        uint8_t* row = canvas + (top + j) * screenWidth + left;
        const uint8_t* rowMask = mask + j * lensSize;
        const int32_t* rowTable = table + j * lensSize;
        for (int i = 0; i < lensSize; i += 4) {
            const uint32_t inside = loadWord(rowMask + i);
            const int32_t* at = rowTable + i;
            if (noZeroByte(inside))
                storeWord(row + i, gatherWord(source, [at](int k) { return at[k]; }, 0));
            else if (inside != 0)
                for (int k = 0; k < 4; ++k)
                    if (rowMask[i + k])
                        row[i + k] = source[at[k]];
        }
    }
}

int32_t lensBlankMask(uint32_t position, uint32_t row)
{
    if (position < 8)
        return 7;
    return row < 32 ? 3 : 1;
}

void lensCopyBlanked(uint8_t* target, const uint8_t* canvas, int32_t mask)
{
    for (int y = 0; y < screenHeight; ++y) {
        uint8_t* row = target + y * screenWidth;
        if (randomNext() & mask)
            std::copy_n(canvas + y * screenWidth, screenWidth, row);
        else
            std::fill_n(row, screenWidth, 0);
    }
}

void lensPrepare()
{
    lensPalette = std::make_unique<Palette>();
    lensMask = std::make_unique<uint8_t[]>(lensArea);
    lensPicture = std::make_unique<uint8_t[]>(screenSize);
    // The lens's shape is the top-left square of its own picture; the buffer then takes the scene's.
    pcxLoadPixels(lensPicture.get(), "lenscirc.pcx", screenSize);
    for (int j = 0; j < lensSize; ++j)
        std::copy_n(lensPicture.get() + j * screenWidth, lensSize, lensMask.get() + j * lensSize);
    pcxLoadPixels(lensPicture.get(), "lens.pcx", screenSize);
    lensTable = std::make_unique<int32_t[]>(lensArea);
    lensBuildTable(lensMask.get(), lensTable.get());
    pcxReadPalette(*lensPalette, "lens.pcx");
}

void lensRun()
{
    LensBeat beat = lensBeatStart(revealFrames);
    lensCanvas = std::make_unique<uint8_t[]>(screenSize);
    std::fill_n(screen, screenSize, 0);
    setPalette(*lensPalette);
    updateSongStatus();
    lastFrame = frameCount;
    bool lensActive = false;
    while (songPosition < 9 && !escapeRequested) {
        // Background, beats and lens go by the status of the previous pass, the blanking by this one's.
        lensDrawBackground(lensCanvas.get(), lensPicture.get(), songPosition, songRow);
        catchUp([&] { lensUpdate(beat, songRow); });
        if (songRow > 31)
            lensActive = true;
        if (lensActive) {
            lensDraw(lensCanvas.get(), lensPicture.get(), lensMask.get(), lensTable.get(), lensLeft(beat.lensTime),
                     lensTop(beat.beatPhase, beat.beatLength));
            // Keys wait until the lens is shown.
            pollEscape();
        }
        updateSongStatus();
        waitFrame();
        lensCopyBlanked(screen, lensCanvas.get(), lensBlankMask(songPosition, songRow));
    }
    lensCanvas.reset();
    lensRelease();
}

void lensRelease()
{
    lensTable.reset();
    lensPicture.reset();
    lensMask.reset();
    lensPalette.reset();
}

bool lensHoldsBuffers() { return lensPalette || lensMask || lensPicture || lensTable || lensCanvas; }
