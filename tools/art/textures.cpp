// The two textures that wrap: "tub.pcx" around and along the tunnel, "krid.pcx" under the grid.
// Everything here is periodic in the texture size, the noise included.
#include <cmath>

#include "art/detmath.h"
#include "art/generators.h"

namespace art {

namespace {

// Shade of a bevelled square panel at (x, y) inside it: light on the top and left edges, dark on
// the bottom and right ones, 0.5 on the flat face.
double bevel(int x, int y, int size, int width)
{
    if (x < width && x <= y && x < size - 1 - y)
        return 0.85;
    if (y < width && y < size - 1 - x)
        return 0.95;
    if (x >= size - width)
        return 0.2;
    if (y >= size - width)
        return 0.12;
    return 0.5;
}

}  // namespace

Picture tunnelTexture()
{
    constexpr int size = 256, panel = 32;
    constexpr int steelFirst = 0, steelCount = 192, lightFirst = 192, lightCount = 64;
    Picture picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int px = x % panel, py = y % panel;
            const uint32_t kind = hash(x / panel, y / panel, 17) % 8;
            const double grime = fractalNoise(x / 32.0, y / 32.0, 21, 4, size / 32);
            double level = bevel(px, py, panel, 2) * (0.75 + 0.5 * grime);
            // Seams between the panels.
            if (px == panel - 1 || py == panel - 1)
                level = 0.03;
            const double cx = px - 15.5, cy = py - 15.5;
            if (kind <= 1) {
                // Rivets in the corners.
                for (double rx : {-11.0, 11.0})
                    for (double ry : {-11.0, 11.0}) {
                        const double d = std::sqrt((cx - rx) * (cx - rx) + (cy - ry) * (cy - ry));
                        if (d < 2.2)
                            level = 0.9 - 0.3 * (cx - rx + cy - ry) / 2.2;
                    }
            } else if ((kind == 2 || kind == 3) && px >= 6 && px < 26 && py >= 6 && py < 26 && (py - 6) % 5 < 2) {
                level = (py - 6) % 5 == 0 ? 0.05 : 0.3;  // vent slots with a lit lower lip
            } else if (kind == 4) {
                // A round lamp in a dark socket.
                const double d = std::sqrt(cx * cx + cy * cy);
                if (d < 9) {
                    picture.at(x, y) = rampIndex(lightFirst, lightCount, 1 - d / 9 * 0.8);
                    continue;
                }
                if (d < 11)
                    level = 0.08;
            } else if ((kind == 5 || kind == 6) && py >= 13 && py < 19) {
                level = 0.7 + 0.15 * grime;  // a raised rib across the panel
            }
            picture.at(x, y) = rampIndex(steelFirst, steelCount, level * 0.95);
        }
    gradient(picture.palette, steelFirst, steelCount,
             {{0, 0, 0}, {6, 8, 14}, {14, 20, 30}, {28, 36, 46}, {46, 52, 58}, {63, 63, 63}});
    gradient(picture.palette, lightFirst, lightCount, {{20, 6, 0}, {52, 24, 2}, {63, 50, 16}, {63, 63, 48}});
    return picture;
}

Picture gridTexture()
{
    constexpr int size = 128, square = 32;
    constexpr int firstCount = 128;
    Picture picture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int px = x % square, py = y % square;
            const bool second = (x / square + y / square) % 2 == 1;
            double level = bevel(px, py, square, 3);
            if (level == 0.5) {
                // The face: a raised ring round a dimple, lit from the upper left.
                const double cx = px - 15.5, cy = py - 15.5;
                const double d = std::sqrt(cx * cx + cy * cy);
                const double ring = clamp01(1 - std::fabs(d - 8.5) / 2.5);
                const double slope = d > 0 ? -(cx + cy) / (d * 1.4142) : 0;
                level = 0.45 + 0.1 * fractalNoise(x / 8.0, y / 8.0, 33, 3, size / 8) + ring * 0.35 * slope;
                if (d < 3.5)
                    level = 0.3 - 0.2 * slope * (d / 3.5);
            }
            if (px == 0 || py == 0)
                level = 0.02;
            picture.at(x, y) = rampIndex(second ? firstCount : 0, firstCount, level);
        }
    gradient(picture.palette, 0, firstCount, {{0, 0, 0}, {4, 14, 22}, {10, 34, 46}, {36, 58, 63}, {63, 63, 63}});
    gradient(picture.palette, firstCount, 256 - firstCount,
             {{0, 0, 0}, {22, 6, 14}, {46, 16, 28}, {63, 42, 44}, {63, 63, 63}});
    return picture;
}

}  // namespace art
