#include "scenes/polar_fire.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/escape.h"
#include "common/random.h"
#include "music/clock.h"
#include "scenes/polar.h"
#include "scenes/words.h"

namespace {

constexpr int fireRowBytes = 256;
// Distance rows 1..127 are smoothed; row 0 and rows 128..255 are only read.
constexpr int smoothedEnd = 128 * fireRowBytes;

std::unique_ptr<uint8_t[]> polarMap;
std::unique_ptr<uint8_t[]> fireTexture;

// Black to red, to orange, to yellow, then white; entries 128..255 are left alone.
void setFirePalette()
{
    for (int i = 0; i < 32; ++i)
        setPaletteEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i / 2), 0);
    for (int i = 0; i < 16; ++i) {
        setPaletteEntry(static_cast<uint8_t>(32 + i), static_cast<uint8_t>(32 + 2 * i), static_cast<uint8_t>(16 + i), 0);
        setPaletteEntry(static_cast<uint8_t>(48 + i), 63, static_cast<uint8_t>(32 + 2 * i), static_cast<uint8_t>(2 * i));
    }
    for (int i = 64; i < 128; ++i)
        setPaletteEntry(static_cast<uint8_t>(i), 63, 63, 63);
}

}  // namespace

void buildPolarMap(uint8_t* map)
{
    for (int y = -100; y < 100; ++y) {
        const float fy = polarCoordinate(y * 1.2);
        for (int x = -160; x < 160; ++x) {
            const float fx = polarCoordinate(x);
            const double dx = fx;
            const double dy = fy;
            const float distance = static_cast<float>(std::sqrt(dx * dx + dy * dy) * 0.64);
            const double radians = std::atan(dy / dx);
            // The left half counts back from 127; the upper right quarter is negative, its low byte 192..255.
            const int angle = fx > -1.0f ? static_cast<int>(std::floor(polarAngle(radians, 256.0)))
                                         : 127 - static_cast<int>(std::floor(polarAngle(-radians, 256.0)));
            *map++ = static_cast<uint8_t>(angle);
            *map++ = static_cast<uint8_t>(std::floor(distance));
        }
    }
}

void fireSmooth(uint8_t* texture)
{
    // In place and in order: the word one ring in and the byte just before are already new. That
    // byte is the top of the previous word's result, and everything else of a row is known before
    // the row starts: its sums go first, in loops that vectorise. The new byte then adds to its
    // word's sum, which it changes above the low byte only by a carry; a sum's top byte, what the
    // next word takes, stays as it is unless the 26 bits below hold at least 2^26 - 255. In a row
    // with such a sum the new bytes go one after another.
    constexpr int words = fireRowBytes / 4;
    constexpr uint32_t below = (1u << 26) - 1;
    uint32_t carried = texture[fireRowBytes - 1];
    for (int p = fireRowBytes; p < smoothedEnd; p += fireRowBytes) {
        uint8_t* row = texture + p;
        uint32_t sum[words];
        for (int i = 0; i < words; ++i) {
            const uint32_t word = loadWord(row + 4 * i);
            const uint32_t right = word >> 8 | loadWord(row + 4 * i + 4) << 24;
            sum[i] = (word << 8) + loadWord(row + 4 * i - fireRowBytes) + word + right;
        }
        // left[i] is word i's new byte before it; any sum the 255 could carry out of sets bit 26 of reach.
        uint32_t left[words + 1];
        uint32_t reach = 0;
        left[0] = carried;
        for (int i = 0; i < words; ++i) {
            left[i + 1] = sum[i] >> 26;
            reach |= (sum[i] & below) + 255;
        }
        if (reach > below)
            for (int i = 0; i < words; ++i)
                left[i + 1] = (sum[i] + left[i]) >> 26;
        for (int i = 0; i < words; ++i)
            storeWord(row + 4 * i, ((sum[i] + left[i]) >> 2) & 0x3F3F3F3Fu);
        carried = left[words];
    }
}

void polarFireDraw(uint8_t* target, uint8_t* texture, const uint8_t* map, int32_t phase)
{
    const int first = phase & 255;
    for (const int angle : {first, (first + 128) & 255})
        for (int row = 0; row < 128; ++row)
            texture[row * fireRowBytes + angle] = static_cast<uint8_t>(randomNext() & 127);
    fireSmooth(texture);
    // Each pixel the texel of its map entry.
    for (int y = 0; y < screenHeight; ++y) {
        const uint8_t* entries = map + 2 * y * screenWidth;
        gatherRow(target + y * screenWidth, texture, [entries](int x) { return polarEntry(entries, x); }, screenWidth);
    }
}

void fireBeat(uint8_t* texture, int32_t& fireIntensity, int32_t& nextBeatRow, uint32_t position, uint32_t row)
{
    // Near the scene's end every row is a beat.
    if (!takeBeat(nextBeatRow, row, position >= 10 && row >= 54 ? 1 : 4))
        return;
    if (fireIntensity > 15)
        for (int r = 0; r < 256; ++r)
            std::fill_n(texture + r * fireRowBytes, fireRowBytes,
                        static_cast<uint8_t>(randomNext() & 1 ? fireIntensity : 0));
    fireIntensity = std::min(fireIntensity + 2, 63);
}

void polarFirePrepare()
{
    polarMap = std::make_unique<uint8_t[]>(polarMapBytes);
    buildPolarMap(polarMap.get());
}

void polarFireRun()
{
    fireTexture = std::make_unique<uint8_t[]>(fireTextureBytes);
    setFirePalette();
    int32_t nextBeatRow = 4;
    int32_t fireIntensity = 2;
    int32_t firePhase = 0;
    updateSongStatus();
    lastFrame = frameCount;
    while (songPosition < 11 && !escapeRequested) {
        catchUp([&] { firePhase += 2; });
        updateSongStatus();
        waitFrame();
        polarFireDraw(screen, fireTexture.get(), polarMap.get(), firePhase);
        fireBeat(fireTexture.get(), fireIntensity, nextBeatRow, songPosition, songRow);
        pollEscape();
    }
    polarFireFreeBuffers();
}

void polarFireFreeBuffers()
{
    fireTexture.reset();
    polarMap.reset();
}

bool polarFireHoldsBuffers() { return polarMap || fireTexture; }
