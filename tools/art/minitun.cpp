// The little tunnel behind the balls: 64x40 values 0..63, one frame per refresh. Over one loop
// the rings travel exactly one ring spacing times `ringLaps`, the stripes turn by whole stripes
// and the tunnel's mouth circles once, so the last frame leads straight back into the first.
#include <cmath>

#include "art/detmath.h"
#include "art/generators.h"

namespace art {

namespace {

constexpr int width = 64, height = 40;
constexpr int frameCount = 140;  // two seconds at 70 refreshes a second
constexpr int ringLaps = 4;
constexpr int stripes = 8;
constexpr int stripeLaps = 1;

}  // namespace

Animation minitunAnimation()
{
    Animation animation{width, height, 14, {}, {}};
    for (int f = 0; f < frameCount; ++f) {
        const double phase = double(f) / frameCount;  // 0..1 over the loop
        const double mouthX = 31.5 + 9 * cosine(2 * pi * phase);
        const double mouthY = 19.5 + 5 * sine(2 * pi * phase);
        std::vector<uint8_t> frame(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Screen pixels of the dot layer are square cells, so no aspect correction.
                const double dx = x - mouthX, dy = (y - mouthY) * 1.2;
                const double r = std::sqrt(dx * dx + dy * dy) + 0.5;
                const double depth = 24 / r + ringLaps * phase;
                const double around = angleOf(dy, dx) / (2 * pi) * stripes + stripes * stripeLaps * phase;
                const double rings = 0.5 + 0.5 * cosine(2 * pi * depth);
                const double bars = 0.5 + 0.5 * cosine(2 * pi * around);
                // Far away (small r) fades to black; the walls glow where rings and bars meet.
                const double fog = smoothstep(1.5, 14, r);
                const double level = fog * (0.25 + 0.45 * rings * rings + 0.3 * rings * bars);
                frame[size_t(y) * width + x] = uint8_t(roundToInt(63 * clamp01(level)));
            }
        animation.frames.push_back(std::move(frame));
    }
    gradient(animation.palette, 0, 64, {{0, 0, 0}, {63, 63, 63}});
    return animation;
}

}  // namespace art
