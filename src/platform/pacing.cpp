#include "platform/pacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// A display refresh that starts a hair before a show refresh (70/60 * 6 comes out a bit under 7)
// starts on it.
constexpr double tolerance = 1e-9;

uint32_t refreshAt(double time) { return time <= 0 ? 0 : static_cast<uint32_t>(std::floor(time + tolerance)); }

// How much of [start, end) show refresh r covers.
double cover(uint32_t r, double start, double end) { return std::max(0.0, std::min(end, r + 1.0) - std::max(start, double(r))); }

// Linear light on 14 bits: enough that the darkest sRGB steps stay apart, and the way back a table
// that stays in the first-level cache.
constexpr int linearTop = (1 << 14) - 1;

struct LightTables {
    uint16_t linear[256];
    uint8_t srgb[linearTop + 1];
};

LightTables makeLightTables()
{
    LightTables t{};
    for (int c = 0; c < 256; ++c) {
        const double v = c / 255.0;
        const double l = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        t.linear[c] = static_cast<uint16_t>(std::lround(l * linearTop));
    }
    for (int l = 0; l <= linearTop; ++l) {
        const double v = static_cast<double>(l) / linearTop;
        const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        t.srgb[l] = static_cast<uint8_t>(std::clamp(std::lround(s * 255), 0L, 255L));
    }
    return t;
}

const LightTables& lightTables()
{
    static const LightTables tables = makeLightTables();
    return tables;
}

}  // namespace

bool parseMotion(const char* text, Motion& motion)
{
    if (std::strcmp(text, "nearest") == 0)
        motion = Motion::nearest;
    else if (std::strcmp(text, "blend") == 0)
        motion = Motion::blend;
    else
        return false;
    return true;
}

PacedPicture pacedPicture(double start, double length, Motion motion)
{
    const uint32_t first = refreshAt(start);
    const double end = start + length;
    if (motion == Motion::nearest || end <= first + 1 + tolerance || end <= 0)
        return {first, first, 0};
    // A display slower than the show covers up to three refreshes: the pair that covers most.
    uint32_t best = first;
    double bestCover = -1;
    for (uint32_t r = first; r + 1 < end; ++r) {
        const double both = cover(r, start, end) + cover(r + 1, start, end);
        if (both > bestCover + tolerance) {
            bestCover = both;
            best = r;
        }
    }
    const double later = cover(best + 1, start, end);
    return {best, best + 1, later / bestCover};
}

PacedPicture DisplayPacing::at(uint64_t k) const
{
    return pacedPicture(static_cast<double>(k) * 70 / hz, 70 / hz, motion);
}

const char* const pacingHeader = "vblank,time,refresh,next_refresh,weight\n";

std::string pacingLine(uint64_t vblank, double time, const PacedPicture& shown)
{
    char line[96];
    if (shown.weight > 0)
        std::snprintf(line, sizeof line, "%llu,%.6f,%u,%u,%.4f\n", static_cast<unsigned long long>(vblank), time,
                      shown.refresh, shown.next, shown.weight);
    else
        std::snprintf(line, sizeof line, "%llu,%.6f,%u,,0\n", static_cast<unsigned long long>(vblank), time,
                      shown.refresh);
    return line;
}

void linearLight(const uint8_t* __restrict rgb, uint16_t* __restrict linear, size_t count)
{
    const LightTables& t = lightTables();
    for (size_t i = 0; i < count; ++i)
        linear[i] = t.linear[rgb[i]];
}

void blendLinear(const uint16_t* __restrict first, const uint16_t* __restrict second, double weight,
                 uint8_t* __restrict out, size_t count)
{
    const LightTables& t = lightTables();
    const auto w = static_cast<uint32_t>(std::lround(std::clamp(weight, 0.0, 1.0) * 256));
    const uint32_t v = 256 - w;
    // The mixed values a block at a time (the compiler's vectors), then their sRGB from the table,
    // stored eight at once.
    constexpr size_t block = 256;
    uint16_t mixed[block];
    for (size_t i = 0; i < count; i += block) {
        const size_t n = std::min(block, count - i);
        for (size_t j = 0; j < n; ++j)
            mixed[j] = static_cast<uint16_t>((first[i + j] * v + second[i + j] * w + 128) >> 8);
        size_t j = 0;
        for (; j + 8 <= n; j += 8) {
            uint64_t eight = 0;
            for (size_t k = 0; k < 8; ++k)
                eight |= static_cast<uint64_t>(t.srgb[mixed[j + k]]) << (8 * k);
            std::memcpy(out + i + j, &eight, 8);
        }
        for (; j < n; ++j)
            out[i + j] = t.srgb[mixed[j]];
    }
}

}  // namespace platform
