// The balls scene adds big-ball indices onto the dot layer, capped at 191: the palette is one
// brightness ramp over 0..191, the dots stay in its lower half and the ball's values are small,
// so overlaps brighten step by step instead of burning out at once.
#include <cmath>

#include "art/detmath.h"
#include "art/generators.h"

namespace art {

namespace {

constexpr int ceiling = 191;

// Brightness of a soft dot of the given radius at distance d from its centre.
double dotLevel(double d, double radius)
{
    return clamp01(radius + 0.5 - d) * (1 - 0.45 * clamp01(d / (radius + 0.5)));
}

}  // namespace

Palette ballsPalette()
{
    Palette palette{};
    gradient(palette, 0, ceiling + 1,
             {{0, 0, 0}, {6, 4, 26}, {10, 22, 50}, {20, 42, 63}, {42, 58, 63}, {63, 63, 63}});
    gradient(palette, ceiling + 1, 256 - ceiling - 1, {{63, 63, 63}});
    return palette;
}

double ballLight(double nx, double ny)
{
    // Diffuse light from the upper left and a highlight.
    const double nz = std::sqrt(1 - (nx * nx + ny * ny));
    const double diffuse = clamp01(-0.45 * nx - 0.55 * ny + 0.7 * nz);
    const double highlight = power(clamp01(-0.4 * nx - 0.5 * ny + 0.77 * nz), 24);
    return 0.18 + 0.55 * diffuse + 0.27 * highlight;
}

Picture ballSprites()
{
    Picture picture(screenWidth, 10);
    for (int k = 1; k < 16; ++k) {
        const double radius = 0.35 + 2.25 * k / 15;
        const double peak = 28 + 62.0 * k / 15;  // at most 90, under half the ceiling
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                // Centre of a 5x5 sprite is pixel 2; four samples per pixel.
                double sum = 0;
                for (int s = 0; s < 4; ++s) {
                    const double dx = x - 2 + 0.25 * (s & 1 ? 1 : -1);
                    const double dy = y - 2 + 0.25 * (s & 2 ? 1 : -1);
                    sum += dotLevel(std::sqrt(dx * dx + dy * dy), radius);
                }
                picture.at(1 + 6 * k + x, 1 + y) = uint8_t(roundToInt(peak * sum / 4));
            }
    }
    picture.palette = ballsPalette();
    return picture;
}

Picture bigBallPicture()
{
    Picture picture(128, 128);
    constexpr double radius = 62;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double nx = (x + 0.5 - 64) / radius;
            const double ny = (y + 0.5 - 64) / radius;
            const double r2 = nx * nx + ny * ny;
            if (r2 >= 1)
                continue;
            picture.at(x, y) = uint8_t(1 + roundToInt(47 * ballLight(nx, ny)));  // values 1..48
        }
    picture.palette = ballsPalette();
    return picture;
}

}  // namespace art
