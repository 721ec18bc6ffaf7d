/*
 * Generates the artwork once and lays it out on a single PNG, so that it can be checked by eye.
 * Each picture, palette and animation becomes an RGB `Panel`; indexed data of whatever origin goes
 * through `indexedPanel`, which applies the palette and the scale. Entries that a scene transforms
 * get extra panels, drawn by the scene's own functions into an off-screen `Picture`.
 * `writeContactSheet` collects the panels in archive order and `writeSheet` places, titles and
 * writes them.
 */
#include "art/preview.h"

#include <algorithm>
#include <vector>

#include "art/catalogue.h"
#include "art/font.h"
#include "files/png_writer.h"
#include "scenes/rings.h"
#include "scenes/smoke.h"
#include "scenes/zoom_window.h"

namespace art {

namespace {

constexpr int sheetWidth = 1400;
constexpr int gap = 10;
constexpr int titleHeight = 12;

// An RGB picture with a title above it.
struct Panel {
    std::string title;
    int width;
    int height;
    // Row-major, three bytes a pixel; `width` and `height` are the size after scaling, so the
    // sheet copies rows as they are.
    std::vector<uint8_t> rgb;
};

// Enlarges by repeating pixels: at scale 2, output columns 6 and 7 both read source column 3.
// `pixels` must hold width * height indices of the unscaled picture.
Panel indexedPanel(std::string title, int width, int height, const uint8_t* pixels, const Palette& palette,
                   int scale = 1)
{
    Panel panel{std::move(title), width * scale, height * scale, {}};
    panel.rgb.resize(size_t(panel.width) * panel.height * 3);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            for (int k = 0; k < 3; ++k)
                panel.rgb[(size_t(y) * panel.width + x) * 3 + k] =
                    safety::widen(palette[3 * pixels[size_t(y / scale) * width + x / scale] + k]);
    return panel;
}

Panel picturePanel(std::string title, const Picture& p, int scale = 1)
{
    return indexedPanel(std::move(title), p.width, p.height, p.pixels.data(), p.palette, scale);
}

// The 256 entries as a 16x16 grid of 8x8 swatches, entry 0 at the top left, rows of 16.
Panel palettePanel(std::string title, const Palette& palette)
{
    std::vector<uint8_t> grid(128 * 128);
    // Each swatch's index is its own entry number: pixel (20, 9) gives 9 / 8 * 16 + 20 / 8 = 18.
    // The last swatch gives 15 * 16 + 15 = 255, so the values just fit a byte.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            grid[y * 128 + x] = uint8_t(y / 8 * 16 + x / 8);
    return indexedPanel(std::move(title), 128, 128, grid.data(), palette);
}

// The picture repeated 2x2, to show that it tiles.
Panel tiledPanel(std::string title, const Picture& p)
{
    Picture tiled(p.width * 2, p.height * 2);
    // The modulo restarts the picture at its own width and height, which puts the seams in the
    // middle of the panel, where a mismatch of opposite edges shows.
    for (int y = 0; y < tiled.height; ++y)
        for (int x = 0; x < tiled.width; ++x)
            tiled.at(x, y) = p.at(x % p.width, y % p.height);
    tiled.palette = p.palette;
    return picturePanel(std::move(title), tiled);
}

// An empty screen for the scene code to draw on. Its pixels start at 0, so whatever is left
// undrawn shows entry 0 of the palette.
Picture screenPicture(const Palette& palette)
{
    Picture screen(screenWidth, screenHeight);
    screen.palette = palette;
    return screen;
}

// The loading screen with all nine dots lit.
Panel loaderPanel(const Picture& loader)
{
    Picture screen = screenPicture(loader.palette);
    // The band is a run of bytes, not a rectangle: it starts at row 95, column 80 and wraps from
    // row to row. Its 6,400 bytes end before offset 36,880, so the dots from 37,020 on (row 115,
    // columns 220 to 244) do not touch it.
    std::copy(loader.pixels.begin(), loader.pixels.end(), screen.pixels.begin() + 30480);
    for (int k = 0; k < 9; ++k)
        screen.pixels[37020 + 3 * k] = 1;
    return picturePanel("loader.pcx on the loading screen", screen);
}

// The smoke columns with the letters at several blur stages, through the scene's own code.
Panel smokePanel(const Picture& smoke)
{
    std::vector<uint8_t> frames(smokeFramesBytes);
    std::vector<int32_t> rowTable(smokeSteps);
    std::vector<uint8_t> frameTable(smokeSteps);
    // Order matters: the tiles are cut into `frames` first, the blur frames are then built in that
    // same buffer, and only after that can any frame be drawn.
    smokeCutTiles(smoke.pixels.data(), frames.data());
    smokeBuildFrames(frames.data(), rowTable.data(), frameTable.data());
    Picture screen = screenPicture(smoke.palette);
    // One blur frame per slot, left in step with the panel's title below, which spells out the
    // same numbers.
    const int frameOf[smokeTileCount] = {63, 40, 20, 8, 1, 12, 50};
    for (int slot = 0; slot < smokeTileCount; ++slot)
        drawSmokeTile(screen.pixels.data(), frames.data(), 68, slot, frameOf[slot]);
    return picturePanel("smoke tiles at blur frames 63 40 20 8 1 12 50", screen);
}

Panel revealPanel(const Picture& reveal)
{
    Picture screen = screenPicture(reveal.palette);
    drawReveal(screen.pixels.data(), reveal.pixels.data(), 70);
    return picturePanel("greippi.pcx in the opening reveal", screen);
}

Panel zoomPanel(const Picture& picture, const Picture& background, int zoomLevel)
{
    std::vector<uint8_t> sinTable(zoomTableSize), cosTable(zoomTableSize);
    zoomBuildTables(sinTable.data(), cosTable.data());
    // A copy, since the window is drawn over it. The background's indices are then seen through
    // the zoomed picture's palette, so both pictures have to agree on the entries the frame uses.
    Picture screen = background;
    screen.palette = picture.palette;
    zoomDrawWindow(screen.pixels.data(), picture.pixels.data(), sinTable.data(), cosTable.data(), 0, zoomLevel);
    return picturePanel("zoom window at zoom " + std::to_string(zoomLevel), screen);
}

// Phase 1 (ring levels in entries 0, 3, .., 45) and phase 2 (the mirrored picture displaced).
std::vector<Panel> ringsPanels(const Picture& picture)
{
    std::vector<uint8_t> rings(size_t(ringPictureCount) * screenSize);
    ringsBuildPictures(rings.data());
    std::vector<int8_t> sinTable(ringTableSize), cosTable(ringTableSize);
    ringsBuildTables(sinTable.data(), cosTable.data());
    Palette ringColours = picture.palette;
    // Moves the colour of entry 3i to entry i, as the ring pictures hold plain levels. For i = 5,
    // bytes 45..47 (entry 15) go to bytes 15..17 (entry 5).
    for (int i = 0; i < 16; ++i)
        std::copy_n(picture.palette.begin() + 9 * i, 3, ringColours.begin() + 3 * i);
    // The mirroring works in place, hence the copy of the const picture.
    Picture symmetric = picture;
    ringsMakeSymmetric(symmetric.pixels.data());
    Picture screen = screenPicture(picture.palette);
    // The ring pictures lie one after another, `screenSize` bytes each: number 5 fills the screen
    // before the window is drawn over it, and number 2 is passed to the drawing as well as shown
    // in the first panel.
    std::copy_n(rings.begin() + 5 * screenSize, screenSize, screen.pixels.begin());
    ringsDrawWindow(screen.pixels.data(), rings.data() + 2 * screenSize, symmetric.pixels.data(), sinTable.data(),
                    cosTable.data(), 40);
    return {indexedPanel("ring levels in entries 0 3 .. 45", screenWidth, screenHeight, rings.data() + 2 * screenSize,
                         ringColours),
            picturePanel("ympyrb.pcx displaced through the rings", screen)};
}

Panel framesPanel(const std::string& title, const Animation& animation, int count, int scale)
{
    // Rounding down keeps the last pick in range: 140 frames and a count of 8 give step 17 and
    // frames 0, 17, .., 119. The animation needs at least `count` frames.
    const int step = std::max<int>(1, int(animation.frames.size()) / count);
    Picture strip(animation.width * count + 4 * (count - 1), animation.height);
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < animation.height; ++y)
            std::copy_n(animation.frames[size_t(i) * step].begin() + y * animation.width, animation.width,
                        strip.pixels.begin() + y * strip.width + i * (animation.width + 4));
    strip.palette = animation.palette;
    return picturePanel(title + ", every " + std::to_string(step) + "th frame", strip, scale);
}

// Panels in rows, left to right, each row as tall as its tallest panel.
bool writeSheet(const std::string& path, const std::vector<Panel>& panels)
{
    struct Place {
        int x, y;
    };
    // Places are settled in a first pass because the sheet's height, and so its buffer, depends on
    // where the last row ends.
    std::vector<Place> places;
    int x = gap, y = gap, rowHeight = 0;
    for (const Panel& p : panels) {
        // A 128-wide panel still fits at x = 1262, since 1262 + 128 + 10 is exactly 1400. The
        // second test keeps a panel that starts a row from wrapping again and leaving an empty
        // row.
        if (x + p.width + gap > sheetWidth && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += p.width + gap;
        rowHeight = std::max(rowHeight, p.height + titleHeight);
    }
    const int height = y + rowHeight + gap;
    std::vector<uint8_t> sheet(size_t(sheetWidth) * height * 3, 40);
    for (size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        forEachTextPixel(p.title, places[i].x, places[i].y + 1, 1, [&](int tx, int ty) {
            // A title may be wider than its panel; without this test its tail would continue at
            // the left edge, one pixel row lower.
            if (tx < sheetWidth)
                std::fill_n(sheet.begin() + (size_t(ty) * sheetWidth + tx) * 3, 3, 230);
        });
        // Rows are copied unclipped, so a panel may be at most 1380 wide: the sheet less a gap on
        // either side.
        for (int py = 0; py < p.height; ++py)
            std::copy_n(p.rgb.begin() + size_t(py) * p.width * 3, p.width * 3,
                        sheet.begin() + (size_t(places[i].y + titleHeight + py) * sheetWidth + places[i].x) * 3);
    }
    return files::writeRgbPng(path, sheetWidth, height, sheet.data());
}

}  // namespace

bool writeContactSheet(const std::string& path)
{
    const Artwork art = generateArt();
    // The name must be in the source list, as the search ends only on a match. The index found
    // also fits `art.pictures`, which keeps the list's order.
    auto pictureNamed = [&](const std::string& name) -> const Picture& {
        size_t i = 0;
        while (pictureSources()[i].name != name)
            ++i;
        return art.pictures[i];
    };
    std::vector<Panel> panels;
    for (size_t i = 0; i < art.pictures.size(); ++i) {
        const Picture& p = art.pictures[i];
        const std::string name = pictureSources()[i].name;
        if (name == "loader.pcx") {
            panels.push_back(loaderPanel(p));
        } else if (name == "tub.pcx" || name == "krid.pcx") {
            panels.push_back(tiledPanel(name + " tiled 2x2", p));
        } else {
            // Small pictures twice as large; the dot sprites three times.
            const int scale = p.height <= 10 ? 3 : p.width <= 128 && p.height <= 164 ? 2 : 1;
            panels.push_back(picturePanel(name, p, scale));
        }
        panels.push_back(palettePanel("palette", p.palette));
        if (name == "smokir.pcx")
            panels.push_back(smokePanel(p));
        if (name == "greippi.pcx")
            panels.push_back(revealPanel(p));
        // These panels need two entries, the frame in hand and the picture inside it, which is
        // looked up by name and so may stand anywhere in the list.
        if (name == "glimbk.pcx")
            for (int zoom : {0, 20, 60, 100})
                panels.push_back(zoomPanel(pictureNamed("glimso.pcx"), p, zoom));
        if (name == "ympyrb.pcx")
            for (Panel& panel : ringsPanels(p))
                panels.push_back(std::move(panel));
    }
    for (size_t i = 0; i < art.animations.size(); ++i) {
        const Animation& a = art.animations[i];
        const bool small = a.width <= 64;
        // Fewer frames for wide animations keep the strip within the sheet: four of 144 pixels
        // with their gaps make 588, or 1176 at scale 2, where eight would take 2360.
        panels.push_back(framesPanel(animationSources()[i].name, a, small ? 8 : 4, 2));
        panels.push_back(palettePanel("palette", a.palette));
    }
    return writeSheet(path, panels);
}

}  // namespace art
