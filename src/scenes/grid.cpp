#include "scenes/grid.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/pcx.h"
#include "display/display.h"
#include "common/escape.h"
#include "music/clock.h"
#include "scenes/words.h"

namespace {

std::unique_ptr<Palette> gridPalette;
std::unique_ptr<uint8_t[]> gridTexture;
std::unique_ptr<GridVertex[]> gridVertices;
std::unique_ptr<uint8_t[]> gridFrame;

}  // namespace

void gridUpdate(float& gridScale, int32_t& gridTime, uint32_t row)
{
    gridScale = gridScale + 0.5f;
    ++gridTime;
    if (row % 4 == 0)
        gridScale = 2.0f;
}

GridCentre gridCentre(int32_t gridTime)
{
    // The single-precision number nearest 1/148, widened.
    constexpr double sineRate = static_cast<double>(0.006756757f);
    const double t = gridTime;
    return {static_cast<float>(220.0 * std::sin(t * sineRate)), static_cast<float>(220.0 * std::cos(t * 0.0078125))};
}

void gridBuildVertices(GridVertex* vertices, GridCentre centre, float gridScale)
{
    // The truncations stay inside 32 bits: |px + a| <= 5340, d >= 50, and a float scale that only
    // ever grows by 0.5 stops at 2^23 (2^23 + 0.5 rounds back), so |projection| < 2^30.
    const double a = centre.a;
    const double b = centre.b;
    const double scale = gridScale;
    for (int i = 0; i < gridPointRows; ++i) {
        const double dy = (16 * i - 192) + b;
        const double py = 256 * i - 5120;
        for (int j = 0; j < gridPointColumns; ++j) {
            const double dx = (16 * j - 320) + a;
            const double px = 256 * j - 5120;
            const auto n = static_cast<int32_t>(dx * dx + 2500.0 + dy * dy);
            const float d = static_cast<float>(std::sqrt(static_cast<double>(n)));
            const double inverse = 1.0 / d;
            const auto projectedU = static_cast<int32_t>((px + a) * scale * inverse + 320.0);
            const auto projectedV = static_cast<int32_t>(scale * (py + b) * inverse + 192.0);
            vertices[gridPointColumns * i + j] = {static_cast<int32_t>(a + projectedU),
                                                  static_cast<int32_t>(b + projectedV)};
        }
    }
}

void fillGridCell(uint8_t* frame, const uint8_t* texture, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, GridVertex topLeft, GridVertex topRight, GridVertex bottomLeft,
                  GridVertex bottomRight)
{
    // 16.16 fixed point held in 64 bits: a texture coordinate beyond +-32767 (a scale left rising
    // for long) would overflow 32 bits once multiplied by 65,536. The pixels are those of 32-bit
    // arithmetic within its range, and on 8 x 8 cells beyond it too, wrapped: those steps divide
    // exactly, so the wrap only moves positions by whole multiples of 128 texels.
    constexpr int64_t one = 65536;
    const int32_t rows = bottom - top + 1;
    const int32_t columns = right - left + 1;
    const int64_t leftStepU = (int64_t{bottomLeft.u} - topLeft.u) * one / rows;
    const int64_t leftStepV = (int64_t{bottomLeft.v} - topLeft.v) * one / rows;
    const int64_t rightStepU = (int64_t{bottomRight.u} - topRight.u) * one / rows;
    const int64_t rightStepV = (int64_t{bottomRight.v} - topRight.v) * one / rows;
    int64_t leftU = topLeft.u * one;
    int64_t leftV = topLeft.v * one;
    int64_t rightU = topRight.u * one;
    int64_t rightV = topRight.v * one;
    uint8_t* row = frame + top * screenWidth + left;
    for (int32_t y = 0; y < rows; ++y, row += screenWidth) {
        // The span's length is taken in whole texels (>> 16 floors); its start keeps the fraction.
        const int64_t stepU = ((rightU - leftU) >> 16) * one / columns;
        const int64_t stepV = ((rightV - leftV) >> 16) * one / columns;
        // Only bits 16..22 pick a texel, and the low bits of sums do not depend on the higher
        // ones: u and v go shifted left by 9 into the two halves of one word, those bits on top of
        // each half. A carry out of the u half lands in the 9 zero bits below v, which hold the
        // fewer than 512 carries of a row.
        auto half = [](int64_t value) { return static_cast<uint32_t>(value) << 9; };
        uint64_t uv = uint64_t{half(leftV)} << 32 | half(leftU);
        const uint64_t step = uint64_t{half(stepV)} << 32 | half(stepU);
        for (int32_t x = 0; x < columns; ++x, uv += step)
            row[x] = texture[(uv >> 57) * gridTextureSide + (static_cast<uint32_t>(uv) >> 25)];
        leftU += leftStepU;
        leftV += leftStepV;
        rightU += rightStepU;
        rightV += rightStepV;
    }
}

namespace {

// Positions in eighths of a texel, kept to 16 bits.
uint16_t eighths(int32_t texels) { return static_cast<uint16_t>(static_cast<uint32_t>(texels) << 3); }

// The texel at a pair of such positions: bits 3..9 pick the column and the row.
uint16_t texelAt(uint16_t u, uint16_t v) { return static_cast<uint16_t>((v << 4 & 0x3F80) | (u >> 3 & 0x7F)); }

}  // namespace

void gridDraw(uint8_t* frame, const uint8_t* texture, const GridVertex* vertices)
{
    // fillGridCell's arithmetic on 8 x 8 cells, one screen row of all 39 cells at a time. There
    // every edge moves by a whole number of eighths of a texel per row (the corners' difference),
    // and a span by whole eighths per pixel (the edges' difference in whole texels). Only bits
    // 3..9 of a position pick a texel and sums carry upward only, so 16-bit positions that wrap
    // give its pixels. The cells go side by side in the lanes of each loop; a 40th lane, padding
    // that is never drawn, keeps the lanes whole.
    constexpr int lanes = gridPointColumns;
    constexpr int cells = gridPointColumns - 1;
    for (int r = 0; r < gridPointRows - 1; ++r) {
        const GridVertex* above = vertices + gridPointColumns * r;
        const GridVertex* below = above + gridPointColumns;
        uint16_t edgeU[lanes + 1];
        uint16_t edgeV[lanes + 1];
        uint16_t downU[lanes];
        uint16_t downV[lanes];
        edgeU[lanes] = edgeV[lanes] = 0;
        for (int j = 0; j < gridPointColumns; ++j) {
            edgeU[j] = eighths(above[j].u);
            edgeV[j] = eighths(above[j].v);
            downU[j] = static_cast<uint16_t>(static_cast<uint32_t>(below[j].u) - static_cast<uint32_t>(above[j].u));
            downV[j] = static_cast<uint16_t>(static_cast<uint32_t>(below[j].v) - static_cast<uint32_t>(above[j].v));
        }
        uint8_t* row = frame + (gridCellsTop + gridCellSize * r) * screenWidth + gridCellsLeft;
        for (int y = 0; y < gridCellSize; ++y, row += screenWidth) {
            uint16_t u[lanes];
            uint16_t v[lanes];
            uint16_t stepU[lanes];
            uint16_t stepV[lanes];
            for (int k = 0; k < lanes; ++k) {
                u[k] = edgeU[k];
                v[k] = edgeV[k];
                // The span in whole texels, floored, is its step in eighths per pixel; a wrapped
                // difference floors to the same low bits.
                stepU[k] = static_cast<uint16_t>(edgeU[k + 1] - edgeU[k]) >> 3;
                stepV[k] = static_cast<uint16_t>(edgeV[k + 1] - edgeV[k]) >> 3;
            }
            // Pixel x of cell k at texel[x][k].
            uint16_t texel[gridCellSize][lanes];
            for (int x = 0; x < gridCellSize; ++x)
                for (int k = 0; k < lanes; ++k) {
                    texel[x][k] = texelAt(u[k], v[k]);
                    u[k] = static_cast<uint16_t>(u[k] + stepU[k]);
                    v[k] = static_cast<uint16_t>(v[k] + stepV[k]);
                }
            for (int k = 0; k < cells; ++k)
                gatherRow(row + gridCellSize * k, texture, [&texel, k](int x) { return texel[x][k]; }, gridCellSize);
            for (int j = 0; j < lanes; ++j) {
                edgeU[j] = static_cast<uint16_t>(edgeU[j] + downU[j]);
                edgeV[j] = static_cast<uint16_t>(edgeV[j] + downV[j]);
            }
        }
    }
}

void gridPrepare()
{
    gridPalette = std::make_unique<Palette>();
    gridTexture = std::make_unique<uint8_t[]>(gridTextureBytes);
    pcxLoadPixels(gridTexture.get(), "krid.pcx", gridTextureBytes);
    pcxReadPalette(*gridPalette, "krid.pcx");
}

void gridRun()
{
    float gridScale = 1.5f;
    gridVertices = std::make_unique<GridVertex[]>(gridPointCount);
    gridFrame = std::make_unique<uint8_t[]>(screenSize);  // colour 0; the border is never drawn
    std::fill_n(screen, screenSize, 0);
    int32_t gridTime = 0;
    setPalette(*gridPalette);
    updateSongStatus();
    lastFrame = frameCount;
    while (songPosition < 17 && !escapeRequested) {
        // The catch-up sees the row read at the start of this same pass.
        updateSongStatus();
        catchUp([&] { gridUpdate(gridScale, gridTime, songRow); });
        gridBuildVertices(gridVertices.get(), gridCentre(gridTime), gridScale);
        gridDraw(gridFrame.get(), gridTexture.get(), gridVertices.get());
        waitFrame();
        std::copy_n(gridFrame.get(), screenSize, screen);
        pollEscape();
    }
    gridRelease();
}

void gridRelease()
{
    gridFrame.reset();
    gridVertices.reset();
    gridTexture.reset();
    gridPalette.reset();
}

bool gridHoldsBuffers() { return gridFrame || gridVertices || gridTexture || gridPalette; }
