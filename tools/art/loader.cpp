// The loading band: drawn as screen rows 95..115 will show it, then cut to the 6,400-byte run
// that the loading screen copies from screen offset 30,480 on.
#include <string_view>

#include "common/font.h"
#include "art/generators.h"

namespace art {

namespace {

constexpr int firstRow = 95;
constexpr int runStart = 30480;  // row 95, column 80
constexpr int runLength = 6400;

// Default-palette entries.
constexpr uint8_t green = 1;       // the loading screen turns entry 1 green, like the dots
constexpr uint8_t darkBlue = 176;  // (0, 0, 16)
constexpr uint8_t midBlue = 104;   // (0, 0, 28)
constexpr uint8_t greyBlue = 128;  // (14, 14, 28)
constexpr uint8_t paleBlue = 152;  // (20, 20, 28)
constexpr uint8_t black = 16;
constexpr uint8_t greyFirst = 16;  // grey ramp 16..31, black to white

}  // namespace

Picture loaderPicture()
{
    Picture strip(screenWidth, 21);
    auto put = [&](int x, int row, uint8_t v) {
        if (x >= 0 && x < screenWidth && row >= firstRow && row < firstRow + strip.height)
            strip.at(x, row - firstRow) = v;
    };
    for (int x = 0; x < screenWidth; ++x) {
        put(x, 96, green);
        // A lit upper edge fading into the dark blue of the band.
        put(x, 97, paleBlue);
        put(x, 98, greyBlue);
        put(x, 99, midBlue);
        for (int row = 100; row <= 111; ++row)
            put(x, row, darkBlue);
        put(x, 112, midBlue);
        put(x, 113, black);
        put(x, 114, green);
    }
    // The title, white fading to grey downwards, over a black shadow; the word "loading" sits on
    // its baseline, right above where the nine dots light up (row 115, columns 220..244).
    const std::string_view title = "VELK";
    const int titleLeft = 100;
    const int titleTop = 98;
    font::forEachTextPixel(title, titleLeft + 1, titleTop + 1, 2, [&](int x, int row) { put(x, row, black); });
    font::forEachTextPixel(title, titleLeft, titleTop, 2,
                     [&](int x, int row) { put(x, row, uint8_t(greyFirst + 15 - (row - titleTop) / 3)); });
    const std::string_view label = "LOADING";
    const int labelLeft = 232 - font::textWidth(label) / 2;
    font::forEachTextPixel(label, labelLeft, 105, 1, [&](int x, int row) { put(x, row, uint8_t(greyFirst + 12)); });

    Picture run(screenWidth, runLength / screenWidth);
    const int stripStart = firstRow * screenWidth;
    for (int i = 0; i < runLength; ++i)
        run.pixels[i] = strip.pixels[runStart - stripStart + i];
    run.palette = defaultPalette;
    setColour(run.palette, green, {10, 63, 10});
    return run;
}

}  // namespace art
