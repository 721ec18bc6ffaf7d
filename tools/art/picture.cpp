/*
 * Keeps each colour as three consecutive bytes, red first. gradient stores through setColour, so
 * components beyond 0..63 are clamped, not wrapped.
 */
#include "art/picture.h"

#include "art/detmath.h"

namespace art {

void setColour(Palette& palette, int index, Rgb colour)
{
    auto component = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 63 ? 63 : v); };
    palette[3 * index] = component(colour.red);
    palette[3 * index + 1] = component(colour.green);
    palette[3 * index + 2] = component(colour.blue);
}

Rgb colourOf(const Palette& palette, int index)
{
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

void gradient(Palette& palette, int first, int count, std::initializer_list<Rgb> stops)
{
    const Rgb* stop = stops.begin();
    const int segments = static_cast<int>(stops.size()) - 1;
    for (int i = 0; i < count; ++i) {
        // A single entry would make count - 1 zero, and a single stop has no partner to mix with.
        if (segments == 0 || count == 1) {
            setColour(palette, first + i, stop[0]);
            continue;
        }
        // Position along the stops in 1/(count-1) units, kept in integers so rounding is exact.
        const int scaled = i * segments;
        // The last entry divides to `segments`, which has no stop after it, so it stays in the
        // last segment with t = 1. For 64 entries and three stops, i = 40 gives segment 1 and t =
        // 17/63.
        const int segment = scaled / (count - 1) < segments ? scaled / (count - 1) : segments - 1;
        const double t = double(scaled - segment * (count - 1)) / (count - 1);
        const Rgb a = stop[segment];
        const Rgb b = stop[segment + 1];
        setColour(palette, first + i,
                  {roundToInt(mix(a.red, b.red, t)), roundToInt(mix(a.green, b.green, t)),
                   roundToInt(mix(a.blue, b.blue, t))});
    }
}

uint8_t rampIndex(int first, int count, double level)
{
    return static_cast<uint8_t>(first + roundToInt(clamp01(level) * (count - 1)));
}

}  // namespace art
