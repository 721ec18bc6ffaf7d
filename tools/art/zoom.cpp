// The zoom window's pictures, on one palette: a spiral galaxy with a ringed planet in front of
// it (the window zooms out from the planet's middle, column 200, row 300, to the whole 640x460,
// which it then shows at one pixel in five, so the shapes are broad and the stars several
// pixels wide), and the panel of a viewport that frames the window.
#include <algorithm>
#include <cmath>
#include <vector>
#include <string_view>

#include "art/detmath.h"
#include "common/font.h"
#include "art/generators.h"

namespace art {

namespace {

constexpr int spaceFirst = 0, spaceCount = 128;     // black, blue, violet, pink, white
constexpr int planetFirst = 128, planetCount = 48;  // a tan planet
constexpr int metalFirst = 176, metalCount = 64;    // the panel
constexpr int lampFirst = 240, lampCount = 16;      // amber lamps

constexpr double galaxyX = 330, galaxyY = 220;
constexpr double planetX = 200, planetY = 300, planetRadius = 34;

Palette zoomPalette()
{
    Palette p{};
    gradient(p, spaceFirst, spaceCount,
             {{0, 0, 0}, {2, 3, 14}, {8, 10, 34}, {22, 14, 46}, {44, 22, 50}, {60, 42, 52}, {63, 60, 58},
              {63, 63, 63}});
    gradient(p, planetFirst, planetCount, {{2, 1, 0}, {20, 12, 6}, {44, 30, 16}, {60, 50, 34}, {63, 62, 54}});
    gradient(p, metalFirst, metalCount, {{0, 0, 0}, {8, 9, 12}, {20, 22, 27}, {38, 40, 44}, {58, 59, 62}});
    gradient(p, lampFirst, lampCount, {{24, 8, 0}, {56, 30, 4}, {63, 56, 30}});
    return p;
}

// Galaxy brightness at (x, y): a core, two logarithmic spiral arms with dusty lanes, and clouds.
double galaxyLevel(double x, double y)
{
    // Tilted disc: squeeze along a slanted axis.
    const double tx = x - galaxyX, ty = y - galaxyY;
    const double u = 0.94 * tx + 0.34 * ty;
    const double v = (-0.34 * tx + 0.94 * ty) / 0.62;
    const double r = std::sqrt(u * u + v * v) + 1e-9;
    const double a = angleOf(v, u);
    const double core = exponential(-r / 26) + 0.5 * exponential(-r / 70);
    const double arms = 0.5 + 0.5 * cosine(2 * (a - 2.2 * logarithm(r / 40)));
    const double disc = exponential(-r / 150) * smoothstep(10, 60, r);
    const double clouds = fractalNoise(x / 40, y / 40, 77, 4);
    const double lanes = 1 - 0.4 * smoothstep(0.55, 0.8, fractalNoise(x / 18, y / 18, 78, 3)) * disc * 2;
    return clamp01((core * 0.95 + disc * power(arms, 2.5) * (0.6 + 0.9 * clouds)) * clamp01(lanes) +
                   0.06 * clouds * clouds);
}

}  // namespace

Picture zoomPicture()
{
    Picture picture(640, 460);
    Random random(31);
    std::vector<double> level(picture.pixels.size());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            level[size_t(y) * picture.width + x] = galaxyLevel(x + 0.5, y + 0.5);
    // Stars: soft discs of radius 1.5..4, brighter among the arms.
    for (int n = 0; n < 700; ++n) {
        const double sx = random.unit() * 640, sy = random.unit() * 460;
        const double size = 1.2 + 2.8 * power(random.unit(), 3);
        const double bright = 0.4 + 0.6 * random.unit();
        for (int y = int(sy - size) - 1; y <= int(sy + size) + 1; ++y)
            for (int x = int(sx - size) - 1; x <= int(sx + size) + 1; ++x) {
                if (x < 0 || x >= 640 || y < 0 || y >= 460)
                    continue;
                const double d = std::sqrt((x + 0.5 - sx) * (x + 0.5 - sx) + (y + 0.5 - sy) * (y + 0.5 - sy)) / size;
                double& l = level[size_t(y) * 640 + x];
                l = std::max(l, bright * clamp01(1.2 - d) * (1 - 0.3 * d));
            }
    }
    for (size_t i = 0; i < level.size(); ++i)
        picture.pixels[i] = rampIndex(spaceFirst, spaceCount, level[i]);
    // The planet with its ring, drawn over the galaxy: bands, a lit crescent, the ring's shadow.
    for (int y = 0; y < 460; ++y)
        for (int x = 0; x < 640; ++x) {
            const double dx = x + 0.5 - planetX, dy = y + 0.5 - planetY;
            // The ring lies in a plane tilted towards us: an ellipse, 3:1, slanted.
            const double ru = 0.96 * dx + 0.28 * dy, rv = (-0.28 * dx + 0.96 * dy) * 3.2;
            const double ringR = std::sqrt(ru * ru + rv * rv) / planetRadius;
            const bool onRing = ringR > 1.35 && ringR < 2.15 && std::fmod(ringR * 9, 1.0) > 0.15;
            const double d = std::sqrt(dx * dx + dy * dy) / planetRadius;
            const bool frontRing = onRing && rv > 0;
            if (d < 1 && !frontRing) {
                const double nz = std::sqrt(1 - d * d);
                const double lit = clamp01((-0.6 * dx - 0.5 * dy) / planetRadius + 0.62 * nz);
                const double bands = 0.75 + 0.25 * sine(dy * 0.45 + 2 * sine(dx * 0.05));
                const double shade = (0.08 + 0.92 * lit) * bands;
                picture.at(x, y) = rampIndex(planetFirst, planetCount, shade);
            } else if (onRing) {
                const double shade = 0.35 + 0.45 * (0.5 + 0.5 * sine(ringR * 23));
                picture.at(x, y) = rampIndex(planetFirst, planetCount, shade);
            }
        }
    picture.palette = zoomPalette();
    return picture;
}

Picture zoomBackground()
{
    // The window the scene draws into: rows 72..161, columns 115..240.
    constexpr int top = 72, bottom = 161, left = 115, right = 240;
    Picture picture(screenWidth, screenHeight);
    auto metal = [](double level) { return rampIndex(metalFirst, metalCount, level); };
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            // Brushed plates of 80x50 with bevelled seams.
            const int px = x % 80, py = y % 50;
            const double brushed = valueNoise(x / 60.0, y * 3.0, 41);
            double level = 0.42 + 0.08 * brushed + 0.05 * fractalNoise(x / 6.0, y / 6.0, 42, 2);
            if (px == 0 || py == 0)
                level = 0.7;
            if (px == 79 || py == 49)
                level = 0.1;
            // Rivets near the plate corners.
            for (int cx : {5, 74})
                for (int cy : {5, 44}) {
                    const int rx = px - cx, ry = py - cy;
                    if (rx * rx + ry * ry <= 4)
                        level = rx + ry < 0 ? 0.85 : 0.25;
                }
            // The viewport: a thick frame, lit from above, round the window.
            const int outside = std::max({left - x, x - right, top - y, y - bottom});
            if (outside > 0 && outside <= 10) {
                const bool upper = y < top || (x < left && y - top < left - x);
                level = outside <= 2 ? 0.05 : upper ? 0.85 - 0.04 * outside : 0.3 - 0.01 * outside;
            }
            if (outside <= 0)
                level = 0;  // deep space until the scene draws the window
            picture.at(x, y) = metal(level);
        }
    // Lamps and labels.
    auto lamp = [&](int cx, int cy, bool on) {
        for (int y = -3; y <= 3; ++y)
            for (int x = -3; x <= 3; ++x)
                if (x * x + y * y <= 9)
                    picture.at(cx + x, cy + y) =
                        on ? rampIndex(lampFirst, lampCount, 1 - (x * x + y * y) / 12.0) : metal(0.08);
    };
    for (int i = 0; i < 6; ++i) {
        lamp(132 + 19 * i, 180, i % 3 != 2);
        lamp(30, 40 + 24 * i, i % 2 == 0);
        lamp(290, 40 + 24 * i, i != 3);
    }
    auto label = [&](std::string_view text, int x, int y) {
        font::forEachTextPixel(text, x + 1, y + 1, 1, [&](int tx, int ty) { picture.at(tx, ty) = metal(0.05); });
        font::forEachTextPixel(text, x, y, 1, [&](int tx, int ty) { picture.at(tx, ty) = metal(0.95); });
    };
    label("DEEP FIELD", left + (right - left + 1 - font::textWidth("DEEP FIELD")) / 2, 52);
    label("ZOOM", 44, 37);
    label("SCAN", 252, 37);
    picture.palette = zoomPalette();
    return picture;
}

}  // namespace art
