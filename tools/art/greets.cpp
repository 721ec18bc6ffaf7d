// Fifteen greetings to the free software this port stands on, one per 78x10 slot at rows 11g.
// The scene draws the ink in its own colours, so only ink (non-zero) against 0 matters here.
#include <string_view>

#include "common/font.h"
#include "art/generators.h"

namespace art {

namespace {

constexpr int slotWidth = 78;
constexpr int slotPitch = 11;
constexpr std::string_view greetings[15] = {
    "DEBIAN", "LINUX",  "GNU",    "GCC",        "CLANG", "CMAKE",  "NINJA",  "SDL2",
    "LIBXMP", "LIBPNG", "ZLIB",   "GOOGLETEST", "FFMPEG", "OPENMPT", "XORG",
};

}  // namespace

Picture greetingsPicture()
{
    Picture picture(slotWidth, 164);
    for (int g = 0; g < 15; ++g) {
        // Bold: every font pixel two wide, so the letters survive the busy background.
        const int width = font::textWidth(greetings[g]) + int(greetings[g].size());
        const int left = (slotWidth - width) / 2;
        font::forEachTextPixel(greetings[g], 0, slotPitch * g + 1, 1, [&](int x, int y) {
            const int column = left + x + x / (font::glyphWidth + 1);
            picture.at(column, y) = 255;
            picture.at(column + 1, y) = 255;
        });
    }
    gradient(picture.palette, 0, 256, {{0, 0, 0}, {63, 63, 63}});
    return picture;
}

}  // namespace art
