// Seven letters, one per smoke column. The blur averages palette indices, so the palette is a
// ramp from black at 0 and the letters are drawn in its upper end, shaded like round tubes.
#include <cmath>

#include "art/detmath.h"
#include "art/generators.h"
#include "art/strokes.h"

namespace art {

namespace {

constexpr int tileWidth = 33;
constexpr int tileHeight = 57;
constexpr double strokeRadius = 4.3;

// "WELCOME", each letter in a 33x57 box.
std::vector<std::vector<Polyline>> letters()
{
    const double l = 5.5, r = 27.5, t = 5.5, b = 51.5, m = 28.5;
    const Point centre{16.5, 28.5};
    const double rx = 11.5, ry = 23;
    const std::vector<Polyline> e = {{{r, t}, {l, t}, {l, b}, {r, b}}, {{l, m}, {23, m}}};
    const std::vector<Polyline> o = {arc(centre, rx, ry, 0, 2 * pi, 48)};
    return {
        {{{l - 1, t}, {10.5, b}, {16.5, 20}, {22.5, b}, {r + 1, t}}},
        e,
        {{{l, t}, {l, b}, {r, b}}},
        {arc(centre, rx, ry, 0.22 * pi, 1.78 * pi, 40)},
        o,
        {{{l, b}, {l, t}, {16.5, 34}, {r, t}, {r, b}}},
        e,
    };
}

}  // namespace

Picture smokePicture()
{
    Picture picture(screenWidth, screenHeight);
    const auto glyphs = letters();
    for (int tile = 0; tile < 7; ++tile)
        for (int y = 0; y < tileHeight; ++y)
            for (int x = 0; x < tileWidth; ++x) {
                // Four samples per pixel soften the edges into the ramp.
                double sum = 0;
                for (int s = 0; s < 4; ++s) {
                    const Point p{x + 0.25 + 0.5 * (s & 1), y + 0.25 + 0.5 * (s >> 1)};
                    const double d = strokeDistance(glyphs[tile], p) / strokeRadius;
                    if (d < 1) {
                        // Lit from the upper left: the tube's normal leans towards the light.
                        const double relief = std::sqrt(1 - d * d);
                        sum += 0.6 + 0.4 * relief;
                    }
                }
                picture.at(1 + 34 * tile + x, 1 + y) = uint8_t(roundToInt(255 * sum / 4));
            }
    gradient(picture.palette, 0, 256,
             {{0, 0, 0}, {4, 6, 18}, {10, 18, 36}, {22, 36, 52}, {42, 52, 60}, {63, 63, 63}});
    return picture;
}

}  // namespace art
