/*
 * Redraws a small window straight on the screen in each pass, while the background around it is
 * copied once and left alone. zoomWindowPrepare must come first, since zoomWindowRun reads its
 * buffers and releases them at the end. For each refresh zoomUpdate moves the wave phase and the
 * zoom level; zoomDrawWindow turns the two into source rows and columns once a pass.
 */
#include "scenes/zoom_window.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/pcx.h"
#include "display/display.h"
#include "common/escape.h"
#include "music/clock.h"

namespace {

constexpr double pi = 3.141592653589793;

std::unique_ptr<uint8_t[]> zoomSinTable;
std::unique_ptr<uint8_t[]> zoomCosTable;
std::unique_ptr<uint8_t[]> zoomPicture;
std::unique_ptr<uint8_t[]> zoomBackground;
std::unique_ptr<Palette> zoomPalette;

// While the song sits on (position, row), a zoom above threshold becomes reset.
struct ZoomRule {
    uint32_t position;
    uint32_t row;
    int32_t threshold;
    int32_t reset;
};

// No two rules share a position and row, so at most one applies per refresh. The threshold decides
// when it applies again while the row lasts: at (2, 48) a zoom of 50 climbs to 51, is over 37 and
// returns to 50, so it holds there; at (2, 54) it climbs to 54 before it falls back.
constexpr ZoomRule zoomRules[] = {
    {2, 32, 50, 0}, {2, 48, 37, 50}, {2, 54, 54, 50}, {2, 60, 70, 50}, {3, 0, 50, 0},
    {3, 32, 50, 0}, {3, 48, 54, 50}, {3, 52, 54, 50}, {3, 56, 54, 0},
};

}  // namespace

void zoomBuildTables(uint8_t* sinTable, uint8_t* cosTable)
{
    // The 64 entries make one full turn, so a phase can wrap with a mask. Entry 0 gives row offset
    // 5 and column offset 10, entry 16 gives 10 and 5.
    for (int i = 0; i < zoomTableSize; ++i) {
        const double a = i * pi * 0.03125;
        // Each product is rounded before the sum: entry 48 of the cosine table depends on it.
        const double rowSwing = std::sin(a) * 5.0;
        const double columnSwing = std::cos(a) * 5.0;
        sinTable[i] = static_cast<uint8_t>(std::floor(rowSwing + 5.0));
        cosTable[i] = static_cast<uint8_t>(std::floor(columnSwing + 5.0));
    }
}

void zoomUpdate(int32_t& wavePhase, int32_t& zoomLevel, uint32_t position, uint32_t row)
{
    ++wavePhase;
    if (zoomLevel < 100)
        ++zoomLevel;
    for (const ZoomRule& rule : zoomRules)
        if (position == rule.position && row == rule.row && zoomLevel > rule.threshold)
            zoomLevel = rule.reset;
}

void zoomDrawWindow(uint8_t* target, const uint8_t* picture, const uint8_t* sinTable,
                    const uint8_t* cosTable, int32_t wavePhase, int32_t zoomLevel)
{
    const int32_t z = zoomLevel;
    // The column steps are the same on every row.
    int columnStep[zoomWindowWidth];
    // At zoom 20 the picture is shown one to one, at 100 with a step of 5 pixels, and at 0 one
    // pixel fills the whole row.
    for (int k = 0; k < zoomWindowWidth; ++k)
        columnStep[k] = k * z / 20;
    for (int j = 0; j < zoomWindowHeight; ++j) {
        const int p = (wavePhase + 2 + 2 * j) & (zoomTableSize - 1);
        // The furthest reads come at zoom 100: row 10 + 445 = 455 of 460 and column 10 + 625 = 635
        // of 640. The cap in zoomUpdate therefore keeps the window inside the picture.
        const int sourceRow = sinTable[p] + j * z / 20 + 3 * (100 - z);
        const uint8_t* source = picture + sourceRow * zoomPictureWidth + cosTable[p] + 2 * (100 - z);
        uint8_t* out = target + (zoomWindowTop + j) * screenWidth + zoomWindowLeft;
        for (int k = 0; k < zoomWindowWidth; ++k)
            out[k] = source[columnStep[k]];
    }
}

void zoomWindowPrepare()
{
    zoomSinTable = std::make_unique<uint8_t[]>(zoomTableSize);
    zoomCosTable = std::make_unique<uint8_t[]>(zoomTableSize);
    zoomPicture = std::make_unique<uint8_t[]>(zoomPictureBytes);
    zoomBackground = std::make_unique<uint8_t[]>(screenSize);
    pcxLoadPixels(zoomPicture.get(), "glimso.pcx", zoomPictureBytes);
    pcxLoadPixels(zoomBackground.get(), "glimbk.pcx", screenSize);
    zoomBuildTables(zoomSinTable.get(), zoomCosTable.get());
    zoomPalette = std::make_unique<Palette>();
    // The background is shown in this palette too; none is read from its own file.
    pcxReadPalette(*zoomPalette, "glimso.pcx");
}

void zoomWindowRun()
{
    setPalette(*zoomPalette);
    std::copy_n(zoomBackground.get(), screenSize, screen);
    int32_t wavePhase = 0;
    int32_t zoomLevel = 0;
    updateSongStatus();
    lastFrame = frameCount;
    while (songPosition < 4 && !escapeRequested) {
        // The rules see the song status of the previous pass.
        catchUp([&] { zoomUpdate(wavePhase, zoomLevel, songPosition, songRow); });
        updateSongStatus();
        waitFrame();
        zoomDrawWindow(screen, zoomPicture.get(), zoomSinTable.get(), zoomCosTable.get(), wavePhase, zoomLevel);
        pollEscape();
    }
    zoomWindowRelease();
}

void zoomWindowRelease()
{
    zoomPalette.reset();
    zoomPicture.reset();
    zoomBackground.reset();
    zoomSinTable.reset();
    zoomCosTable.reset();
}

bool zoomWindowHoldsBuffers() { return zoomPalette || zoomPicture || zoomBackground || zoomSinTable || zoomCosTable; }
