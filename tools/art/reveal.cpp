// The wobbling reveal's picture: half a grapefruit on a cool background.
#include <algorithm>
#include <cmath>

#include "art/detmath.h"
#include "art/generators.h"

namespace art {

namespace {

constexpr int skyFirst = 0, skyCount = 64;      // background, deep blue to teal
constexpr int pulpFirst = 64, pulpCount = 112;  // dark red to pale pink
constexpr int rindFirst = 176, rindCount = 80;  // orange rind to white pith

constexpr double centreX = 160, centreY = 100, radius = 88;
constexpr int segments = 12;

}  // namespace

Picture revealPicture()
{
    Picture picture(screenWidth, screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const double dx = x + 0.5 - centreX, dy = (y + 0.5 - centreY) * 1.2;
            const double r = std::sqrt(dx * dx + dy * dy) / radius;
            const double a = angleOf(dy, dx);
            uint8_t& out = picture.at(x, y);
            if (r >= 1) {
                // Background: a vignette with soft diagonal bands and the fruit's shadow.
                const double sx = dx - 10, sy = dy - 14;
                const double shadow = smoothstep(1.0, 1.18, std::sqrt(sx * sx + sy * sy) / radius);
                const double bands = 0.5 + 0.5 * sine((x + y) * 0.05);
                const double vignette = 1 - 0.6 * clamp01(std::sqrt(dx * dx + dy * dy) / 260);
                out = rampIndex(skyFirst, skyCount, (0.35 + 0.15 * bands) * vignette * (0.45 + 0.55 * shadow));
                continue;
            }
            // Light falls from the upper left across the whole cut face.
            const double light = 0.85 + 0.15 * (-dx - dy) / (radius * 1.5);
            if (r > 0.92) {
                out = rampIndex(rindFirst, rindCount, (0.1 + 0.35 * (1 - r) / 0.08) * light);
                continue;
            }
            if (r > 0.86) {
                out = rampIndex(rindFirst, rindCount, 0.8 + 0.15 * (r - 0.86) / 0.06);
                continue;
            }
            // Segments: wedges with white membranes between them and a white core.
            const double wedge = (a / (2 * pi) + 1) * segments;
            const double within = wedge - std::floor(wedge);  // 0..1 across a segment
            const double edgeDistance = std::min(within, 1 - within) * 2 * pi * r * radius / segments;
            const double membrane = std::max(1.6 - edgeDistance, 0.0) + std::max(0.5 - r * 3.5, 0.0) * 8;
            const double innerEdge = 0.86 - r;
            if (membrane > 0.8 || innerEdge < 0.025 || r < 0.08) {
                out = rampIndex(rindFirst, rindCount, 0.92 * light);
                continue;
            }
            // Juice sacs: streaks along the radius, brighter towards each segment's middle.
            const double sacs = fractalNoise(a * (6 + 30 * r), r * 14, 7, 3);
            const double middle = 1 - std::fabs(within - 0.5) * 1.2;
            const double level = (0.12 + 0.62 * sacs + 0.24 * middle) * light;
            out = rampIndex(pulpFirst, pulpCount, level);
        }
    Palette& p = picture.palette;
    gradient(p, skyFirst, skyCount, {{0, 2, 8}, {2, 12, 22}, {6, 28, 34}, {20, 46, 46}});
    gradient(p, pulpFirst, pulpCount, {{16, 0, 4}, {40, 3, 10}, {58, 12, 18}, {63, 32, 30}, {63, 52, 48}});
    gradient(p, rindFirst, rindCount, {{28, 12, 0}, {52, 28, 2}, {63, 44, 10}, {63, 58, 36}, {63, 63, 56}});
    return picture;
}

}  // namespace art
