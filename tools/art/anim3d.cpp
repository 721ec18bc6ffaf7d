// The 3D animation: a chain of beads sliding along a trefoil knot above a checkered floor, seen
// by a camera that circles and closes in. The scene doubles the picture and fills the pixels in
// between with the palette colour nearest to the mean of two neighbours, so the palette is made
// of ramps (black through the colour to white, one per material): the mean of two shades of a
// material is then again a shade of it.
#include <array>
#include <cmath>

#include "art/detmath.h"
#include "art/generators.h"
#include "art/parallel.h"
#include "art/render3d.h"

namespace art {

namespace {

constexpr int width = 144, height = 90;
// The scene shows one frame per five refreshes from song position 19 to position 22, row 31:
// about 1,900 refreshes, 380 frames. The animation has room to spare so it never runs out first.
constexpr int frameCount = 440;
constexpr int beadCount = 45;  // nine runs of five, three of each colour
constexpr int rampLength = 64;

// Mid colours of the four ramps (6-bit): the floor's grey and the three bead colours.
constexpr std::array<Rgb, 4> rampColours = {{{36, 38, 42}, {58, 40, 6}, {56, 10, 18}, {8, 30, 60}}};

Palette rampPalette()
{
    Palette p{};
    for (int r = 0; r < 4; ++r) {
        const Rgb c = rampColours[r];
        // Black to the colour over three quarters of the ramp, then on to white.
        gradient(p, r * rampLength, rampLength,
                 {{0, 0, 0}, {c.red / 3, c.green / 3, c.blue / 3}, {2 * c.red / 3, 2 * c.green / 3, 2 * c.blue / 3}, c,
                  {63, 63, 63}});
    }
    return p;
}

Vec3 colourVector(Rgb c) { return {c.red / 63.0, c.green / 63.0, c.blue / 63.0}; }

// The nearest palette entry for every 6-bit colour, ties to the lower index.
std::vector<uint8_t> nearestTable(const Palette& palette)
{
    std::vector<uint8_t> table(64 * 64 * 64);
    for (int r = 0; r < 64; ++r)
        for (int g = 0; g < 64; ++g)
            for (int b = 0; b < 64; ++b) {
                int best = 0, bestDistance = 1 << 30;
                for (int k = 0; k < 256; ++k) {
                    const int dr = palette[3 * k] - r, dg = palette[3 * k + 1] - g, db = palette[3 * k + 2] - b;
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = k;
                    }
                }
                table[(r * 64 + g) * 64 + b] = uint8_t(best);
            }
    return table;
}

// A point of the trefoil knot at parameter s, in world units, above the floor.
Vec3 knot(double s, double turn)
{
    const Vec3 k{sine(s) + 2 * sine(2 * s), cosine(s) - 2 * cosine(2 * s), -sine(3 * s)};
    const double c = cosine(turn), n = sine(turn);
    // Stand the knot up and turn it about the vertical axis.
    const Vec3 p{k.x * c + k.z * n, k.y, -k.x * n + k.z * c};
    return {p.x, p.y + 3.7, p.z};
}

// Frame f of the animation, in palette indices.
std::vector<uint8_t> renderFrame(int f, const std::vector<uint8_t>& nearest)
{
    World world;
    world.towardsLight = normalised({-0.5, 1.0, 0.35});
    world.floorLight = colourVector(rampColours[0]) * 1.2;
    world.floorDark = colourVector(rampColours[0]) * 0.5;
    world.checkerSize = 1.5;
    world.fogDistance = 40;
    const double t = double(f) / frameCount;  // 0..1 over the whole animation
    const double slide = 2 * pi * 0.75 * t;
    const double turn = 2 * pi * 0.3 * t;
    for (int i = 0; i < beadCount; ++i) {
        const double s = 2 * pi * i / beadCount + slide;
        // The beads swell and shrink in a wave that runs along the chain.
        const double radius = 0.34 + 0.06 * sine(3 * s - 2 * pi * 3 * t);
        world.spheres.push_back({knot(s, turn), radius, colourVector(rampColours[1 + i / 5 % 3])});
    }
    // The camera starts high and far, sinks and closes in, circling a third of a turn.
    const double around = 2 * pi * (0.1 + 0.35 * t);
    const double ease = 0.5 - 0.5 * cosine(pi * t);
    const double distance = 12.5 - 4.5 * ease;
    const double rise = 8.5 - 4.3 * ease;
    const View view{{distance * sine(around), rise, distance * cosine(around)}, {0, 3.0, 0}, 1.25};
    const std::vector<Vec3> image = render(world, view, width, height, 2);
    std::vector<uint8_t> frame(image.size());
    for (size_t i = 0; i < image.size(); ++i) {
        auto q = [](double v) { return roundToInt(clamp01(v) * 63); };
        frame[i] = nearest[(q(image[i].x) * 64 + q(image[i].y)) * 64 + q(image[i].z)];
    }
    return frame;
}

}  // namespace

Animation anim3dAnimation()
{
    Animation animation{width, height, 71, rampPalette(), {}};
    const std::vector<uint8_t> nearest = nearestTable(animation.palette);
    animation.frames.resize(frameCount);
    parallelFor(frameCount, [&](int f) { animation.frames[f] = renderFrame(f, nearest); });
    return animation;
}

}  // namespace art
