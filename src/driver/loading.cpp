/*
 * Shows the loading picture in two halves, with progress dots between the scene preparations.
 * loadingScreenBegin allocates the picture's buffer, prepareScenes copies from it and
 * loadingScreenEnd frees it, so they must run in that order.
 */
#include "driver/loading.h"

#include <algorithm>
#include <memory>

#include "data/pcx.h"
#include "display/display.h"
#include "driver/scene_table.h"

namespace {

// Twenty rows of 320 pixels; the second half starts ten rows down, at row 105, column 80.
constexpr int pictureBytes = 6400;
constexpr int halfBytes = pictureBytes / 2;
constexpr int pictureOffset = 30480;  // row 95, column 80
constexpr int firstDotOffset = 37020;  // row 115, column 220
constexpr int dotSpacing = 3;

std::unique_ptr<uint8_t[]> loadingPicture;

}  // namespace

void loadingScreenBegin()
{
    setPaletteEntry(1, 10, 63, 10);
    // Cleared first, so a missing picture shows as an empty band.
    loadingPicture = std::make_unique<uint8_t[]>(pictureBytes);
    pcxLoadPixels(loadingPicture.get(), "loader.pcx", pictureBytes);
    std::copy_n(loadingPicture.get(), halfBytes, screen + pictureOffset);
    presentScreen();
}

void prepareScenes()
{
    std::copy_n(loadingPicture.get() + halfBytes, halfBytes, screen + pictureOffset + halfBytes);
    presentScreen();
    int dot = 0;
    for (auto prepare : scenePreparations) {
        prepare();
        // Colour 1 is the green from loadingScreenBegin; the ninth dot lands at 37044, column 244.
        screen[firstDotOffset + dotSpacing * dot++] = 1;
        presentScreen();
    }
    firstScenePreparation();
    presentScreen();
}

void loadingScreenEnd()
{
    loadingPicture.reset();
    std::fill_n(screen, screenSize, 0);
}
