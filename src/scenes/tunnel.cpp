/*
 * Draws two tunnels at once by subtracting two views of one polar table, so a frame costs table
 * lookups and no square roots or arc tangents. tunnelPrepare fills the table, texture and palette;
 * tunnelRun plays on them and releases them at its end, so another run needs another
 * tunnelPrepare. In the loop tunnelUpdate moves the time and scroll, which tunnelDraw turns into
 * viewpoints and texel numbers.
 */
#include "scenes/tunnel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/escape.h"
#include "data/pcx.h"
#include "display/display.h"
#include "music/clock.h"
#include "scenes/polar.h"
#include "scenes/words.h"

namespace {

constexpr double pi = 3.141592653589793;

std::unique_ptr<Palette> tunnelPalette;
std::unique_ptr<uint8_t[]> tunnelTexture;
std::unique_ptr<uint8_t[]> tunnelTable;

}  // namespace

// Writes the entries in row order, distance byte first, tunnelTableBytes in all. Both values keep
// just their low 8 bits: at r = 30 the quotient 300 is stored as 44, and the 1,024 angle steps run
// through the 256 texture rows four times a turn.
void tunnelBuildTable(uint8_t* table)
{
    for (int y = -tunnelTableHeight / 2; y < tunnelTableHeight / 2; ++y) {
        const float fy = polarCoordinate(y * 1.2);
        for (int x = -tunnelTableWidth / 2; x < tunnelTableWidth / 2; ++x) {
            const float fx = polarCoordinate(x);
            const double dx = fx;
            const double dy = fy;
            const float r = static_cast<float>(std::sqrt(dx * dx + dy * dy));
            const float q = static_cast<float>(9000.0 / r);
            // Only the centre's quotient (about 6.4e9) lies outside the 32-bit range; its byte is 0.
            const int32_t distance = q < 2147483648.0f ? static_cast<int32_t>(std::floor(q)) : 0;
            // The arc tangent of the quotient: the left half counts back from 511.
            const double p = polarAngle(std::atan(dy / dx), 1024.0);
            const int angle = x >= 0 ? static_cast<int>(std::floor(p)) : 511 - static_cast<int>(std::floor(-p));
            *table++ = static_cast<uint8_t>(distance);
            *table++ = static_cast<uint8_t>(angle);
        }
    }
}

void tunnelDraw(uint8_t* frame, const uint8_t* table, const uint8_t* texture, int32_t t, uint16_t s)
{
    const double time = t;
    // The cosine ranges keep both views inside the table: c1 lies in 80..240, r1 in 50..150, c2 in
    // 0..320 and r2 in 0..200. At the extreme, column 320 + 319 = 639 and row 200 + 199 = 399 are
    // the table's last, so a wider swing would read outside it.
    const int c1 = static_cast<int>(std::floor(std::cos(time * pi * 0.00625) * 80.0 + 160.0));
    const int r1 = static_cast<int>(std::floor(std::cos(time * pi * 0.006666666666666666) * 50.0 + 100.0));
    const int c2 = static_cast<int>(std::floor(std::cos((time + 512.0) * pi * 0.0071428571428571435) * 160.0 + 160.0));
    const int r2 = static_cast<int>(std::floor(std::cos((time + 1130.0) * pi * 0.005555555555555555) * 100.0 + 100.0));
    for (int sy = 0; sy < screenHeight; ++sy) {
        const uint8_t* first = table + 2 * ((r1 + sy) * tunnelTableWidth + c1);
        const uint8_t* second = table + 2 * ((r2 + sy) * tunnelTableWidth + c2);
        // Each entry is distance + 256 angle: the texel column and row. The texel numbers of a
        // whole row come first, in a loop that vectorises; then the texels.
        uint16_t texel[screenWidth];
        // The 16-bit cast wraps the sum, so it always names one of the 65,536 texels.
        for (int sx = 0; sx < screenWidth; ++sx)
            texel[sx] = static_cast<uint16_t>(s + polarEntry(first, sx) - polarEntry(second, sx));
        gatherRow(frame + sy * screenWidth, texture, [&texel](int sx) { return texel[sx]; }, screenWidth);
    }
}

void tunnelUpdate(int32_t& tunnelTime, uint16_t& tunnelScroll, uint32_t row)
{
    ++tunnelTime;
    // Taking away 255 goes back one texture row and on one column: 0 becomes 65281, which is row
    // 255, column 1.
    tunnelScroll = static_cast<uint16_t>(tunnelScroll - (row % 4 == 0 ? 510 : 255));
}

void tunnelPrepare()
{
    tunnelPalette = std::make_unique<Palette>();
    tunnelTexture = std::make_unique<uint8_t[]>(tunnelTextureBytes);
    tunnelTable = std::make_unique<uint8_t[]>(tunnelTableBytes);
    tunnelBuildTable(tunnelTable.get());
    pcxLoadPixels(tunnelTexture.get(), "tub.pcx", tunnelTextureBytes);
    pcxReadPalette(*tunnelPalette, "tub.pcx");
}

void tunnelRun()
{
    int32_t tunnelTime = 0;
    uint16_t tunnelScroll = 0;
    lastFrame = frameCount;
    updateSongStatus();
    // Cleared before the palette changes, so the old pixels are not shown in the new colours.
    std::fill_n(screen, screenSize, 0);
    setPalette(*tunnelPalette);
    auto frame = std::make_unique<uint8_t[]>(screenSize);
    while (songPosition < 13 && !escapeRequested) {
        // Every step of a catch-up sees the row read in the previous pass.
        catchUp([&] { tunnelUpdate(tunnelTime, tunnelScroll, songRow); });
        tunnelDraw(frame.get(), tunnelTable.get(), tunnelTexture.get(), tunnelTime, tunnelScroll);
        updateSongStatus();
        waitFrame();
        std::copy_n(frame.get(), screenSize, screen);
        pollEscape();
    }
    frame.reset();
    tunnelRelease();
}

void tunnelRelease()
{
    tunnelTexture.reset();
    tunnelTable.reset();
    tunnelPalette.reset();
}

bool tunnelHoldsBuffers() { return tunnelPalette || tunnelTexture || tunnelTable; }
