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
    // In place and in order: the word one ring in and the byte just before are already new. The
    // overlapping neighbour words are assembled in registers: reading a word back across the store
    // just made would stall.
    uint32_t previous = static_cast<uint32_t>(texture[fireRowBytes - 1]) << 24;
    uint32_t word = loadWord(texture + fireRowBytes);
    for (int p = fireRowBytes; p < smoothedEnd; p += 4) {
        const uint32_t next = loadWord(texture + p + 4);
        const uint32_t left = previous >> 24 | word << 8;
        const uint32_t right = word >> 8 | next << 24;
        previous = ((left + loadWord(texture + p - fireRowBytes) + word + right) >> 2) & 0x3F3F3F3Fu;
        storeWord(texture + p, previous);
        word = next;
    }
}

void polarFireDraw(uint8_t* target, uint8_t* texture, const uint8_t* map, int32_t phase)
{
    const int first = phase & 255;
    for (const int angle : {first, (first + 128) & 255})
        for (int row = 0; row < 128; ++row)
            texture[row * fireRowBytes + angle] = static_cast<uint8_t>(randomNext() & 127);
    fireSmooth(texture);
    // Row by row, the entries first, in a loop that vectorises; then the texels.
    for (int y = 0; y < screenHeight; ++y) {
        uint16_t texel[screenWidth];
        for (int x = 0; x < screenWidth; ++x)
            texel[x] = static_cast<uint16_t>(polarEntry(map + 2 * y * screenWidth, x));
        gatherRow(target + y * screenWidth, texture, texel, screenWidth);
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
