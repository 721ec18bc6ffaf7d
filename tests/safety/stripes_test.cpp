// The stripes finder on made-up pictures: regular stripes of many periods in four orientations,
// rings, a spiral and spokes are found; a gradient, noise and stripes just short of the rule's
// terms (five pairs, a contrast just under a tenth, a quarter of the picture) are not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "safety/flash_count.h"
#include "safety/stripes.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr double pi = 3.14159265358979323846;

// A picture of luminances from a shade at each pixel, 0 dark to 1 light, between the two levels.
std::vector<uint16_t> picture(const std::function<double(double x, double y)>& shade, double dark = 0.0,
                              double light = 1.0)
{
    std::vector<uint16_t> l(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            l[y * width + x] = static_cast<uint16_t>(std::lround((dark + (light - dark) * shade(x, y)) * 65535));
    return l;
}

// Light and dark halves of each period along the direction (dx, dy).
std::function<double(double, double)> stripes(double period, double dx, double dy)
{
    return [=](double x, double y) { return std::fmod(x * dx + y * dy + 1000 * period, period) < period / 2 ? 1.0 : 0.0; };
}

bool striped(const std::vector<uint16_t>& l) { return safety::StripeFinder(width, height).striped(l.data()); }

struct Orientation {
    const char* name;
    int dx, dy;
};

// Stripes of a period from 2 to 40 pixels (as a row or a column crosses them), upright, lying and
// on both diagonals. Stripes stacked down the 200 rows with a period of 40 make five pairs only:
// not more than five, not found.
TEST(StripeFinder, FindsStraightStripesOfEveryPeriod)
{
    const Orientation orientations[] = {{"upright", 1, 0}, {"lying", 0, 1}, {"diagonal", 1, 1}, {"other diagonal", 1, -1}};
    for (const Orientation& o : orientations)
        for (const int period : {2, 3, 4, 5, 6, 8, 10, 13, 16, 20, 25, 32, 33, 40})
            EXPECT_EQ(striped(picture(stripes(period, o.dx, o.dy))), !(o.dx == 0 && period == 40))
                << o.name << " period " << period;
}

// Concentric rings, a spiral and spokes around the middle: curved stripes.
TEST(StripeFinder, FindsRingsSpiralsAndSpokes)
{
    const auto around = [](double x, double y, double& r, double& a) {
        r = std::hypot(x - width / 2.0, y - height / 2.0);
        a = std::atan2(y - height / 2.0, x - width / 2.0);
    };
    EXPECT_TRUE(striped(picture([&](double x, double y) {
        double r, a;
        around(x, y, r, a);
        return std::fmod(r, 12) < 6 ? 1.0 : 0.0;
    })));
    EXPECT_TRUE(striped(picture([&](double x, double y) {
        double r, a;
        around(x, y, r, a);
        return std::fmod(r + a / (2 * pi) * 12 + 120, 12) < 6 ? 1.0 : 0.0;
    })));
    EXPECT_TRUE(striped(picture([&](double x, double y) {
        double r, a;
        around(x, y, r, a);
        return std::fmod(a / (2 * pi) * 64 + 64, 1.0) < 0.5 ? 1.0 : 0.0;
    })));
}

// A smooth gradient, and noise of the full range, have no regular stripes.
TEST(StripeFinder, LeavesGradientsAndNoise)
{
    EXPECT_FALSE(striped(picture([](double x, double y) { return (x + y) / (width + height); })));
    uint32_t seed = 1;
    EXPECT_FALSE(striped(picture([&](double, double) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    })));
    // Noise in blocks of 4, as the fire's coarse texture.
    std::vector<double> blocks((width / 4) * (height / 4));
    for (double& b : blocks) {
        seed = seed * 1664525u + 1013904223u;
        b = (seed >> 8) / 16777216.0;
    }
    EXPECT_FALSE(striped(picture([&](double x, double y) { return blocks[int(y) / 4 * (width / 4) + int(x) / 4]; })));
}

// The rule's terms at their steps: a contrast of a tenth counts, just under it not; the darker
// stripes below 0.8; more than a quarter of the picture.
TEST(StripeFinder, HoldsToTheTermsAtTheirSteps)
{
    const auto upright = stripes(10, 1, 0);
    EXPECT_TRUE(striped(picture(upright, 0.30, 0.30 + 6554 / 65535.0)));
    EXPECT_FALSE(striped(picture(upright, 0.30, 0.30 + 6550 / 65535.0)));
    EXPECT_TRUE(striped(picture(upright, 0.79, 1.0)));
    EXPECT_FALSE(striped(picture(upright, 0.80, 1.0)));
    // Stripes over the left 84 columns: 21 cells of 80, more than a quarter; 80 columns are not.
    for (const int columns : {84, 80})
        EXPECT_EQ(striped(picture([&](double x, double y) { return x < columns ? upright(x, y) : 0.5; })), columns == 84)
            << columns;
    // Six pairs in a line across a picture of 120 columns, five not.
    for (const int pairs : {6, 5}) {
        safety::StripeFinder finder(120, height);
        std::vector<uint16_t> l(120 * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 120; ++x)
                l[y * 120 + x] = x < pairs * 20 && x % 20 < 10 ? 65535 : 0;
        EXPECT_EQ(finder.striped(l.data()), pairs == 6) << pairs;
    }
}

}  // namespace
