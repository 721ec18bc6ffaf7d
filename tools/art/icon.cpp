#include "art/icon.h"

#include "art/detmath.h"
#include "art/generators.h"

namespace art {

namespace {

struct Ball {
    double x, y, radius;  // in icon widths
};

// A large ball and a small one in front of it, as they meet in the scene.
constexpr Ball balls[] = {{0.44, 0.56, 0.40}, {0.76, 0.26, 0.19}};

// The ramp position (0..1) of the front-most ball at (x, y), or -1 where there is none.
double levelAt(double x, double y)
{
    for (int i = sizeof balls / sizeof *balls - 1; i >= 0; --i) {
        const double nx = (x - balls[i].x) / balls[i].radius;
        const double ny = (y - balls[i].y) / balls[i].radius;
        const double r2 = nx * nx + ny * ny;
        if (r2 < 1)
            return ballLight(nx, ny);
    }
    return -1;
}

}  // namespace

std::vector<uint8_t> iconPixels(int size)
{
    const Palette ramp = ballsPalette();
    constexpr int top = 191;  // the ramp's last entry
    constexpr int samples = 4;  // per side of a pixel
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double level = levelAt((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size);
                    if (level < 0)
                        continue;
                    const Rgb c = colourOf(ramp, rampIndex(0, top + 1, clamp01(level)));
                    sum[0] += c.red;
                    sum[1] += c.green;
                    sum[2] += c.blue;
                    ++covered;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int k = 0; k < 3; ++k)
                out[k] = covered ? static_cast<uint8_t>(roundToInt(sum[k] / covered * 255 / 63)) : 0;
            out[3] = static_cast<uint8_t>(roundToInt(255.0 * covered / (samples * samples)));
        }
    return rgba;
}

}  // namespace art
