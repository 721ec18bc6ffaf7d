// The ring scene's picture. Entries 0, 3, .., 45 colour the sixteen ring levels, and entries
// 0..15 colour the rings left round the window later, so 0..47 is one ramp throughout; the
// picture itself uses a colour wheel in 48..255. Only the top-left quadrant is ever seen, mirrored
// four ways about the screen's centre, so the pattern is drawn round that corner.
#include <cmath>

#include "art/detmath.h"
#include "art/generators.h"

namespace art {

namespace {

constexpr int rampCount = 48;
constexpr int wheelFirst = 48, wheelCount = 208;

}  // namespace

Picture ringsPicture()
{
    Picture picture(screenWidth, screenHeight);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            // Mirror onto the quadrant, measured from the screen's centre (159.5, 99.5).
            const double dx = std::fabs(x - 159.5), dy = std::fabs(y - 99.5) * 1.2;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = angleOf(dy, dx);  // 0..pi/2
            // Petals: the radius is bent by the angle, so the bands form a flower; the wheel
            // position runs with the bent radius and the petal count.
            const double petals = cosine(a * 12) * (6 + r * 0.08) + sine(a * 4) * 10;
            const double band = (r + petals) / 52;
            const double wheel = band - std::floor(band);
            // Dark seams between bands keep the shapes readable under the displacement.
            const double seam = smoothstep(0, 0.06, wheel) * smoothstep(1, 0.94, wheel);
            const uint8_t v = rampIndex(wheelFirst, wheelCount, wheel);
            picture.at(x, y) = seam > 0.5 ? v : uint8_t(rampCount / 3);
        }
    Palette& p = picture.palette;
    gradient(p, 0, rampCount, {{0, 0, 0}, {10, 2, 20}, {32, 4, 36}, {54, 18, 30}, {63, 42, 20}, {63, 63, 44}});
    gradient(p, wheelFirst, wheelCount,
             {{12, 4, 30}, {40, 6, 44}, {63, 20, 30}, {63, 46, 10}, {60, 63, 30}, {16, 52, 44}, {8, 24, 50},
              {12, 4, 30}});
    return picture;
}

}  // namespace art
