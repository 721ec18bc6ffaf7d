// The cost of one display refresh's picture under blend at 320x200: two refreshes' pictures in
// linear light mixed (every component differing), and what each refresh's picture costs once to
// reach linear light, from its palette indices.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/pacing.h"
#include "safety/colour.h"

namespace {

constexpr size_t pixels = 320 * 200;

std::vector<uint8_t> picture(int seed)
{
    std::vector<uint8_t> rgb(pixels * 3);
    // The cast wraps the sum to a byte. 960 bytes are one row of 320 RGB pixels, so each row
    // repeats the one above with 1 added.
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint8_t>(i * 7 + i / 960 + seed);
    return rgb;
}

void BM_BlendTwoPictures(benchmark::State& state)
{
    // The seeds differ by 91, which is no multiple of 256, so the two pictures differ in every
    // byte even after wrapping.
    const std::vector<uint8_t> a = picture(0), b = picture(91);
    // Converted before the loop, so that only the mixing is timed.
    std::vector<uint16_t> first(a.size()), second(b.size());
    platform::linearLight(a.data(), first.data(), a.size());
    platform::linearLight(b.data(), second.data(), b.size());
    std::vector<uint8_t> out(pixels * 3);
    double weight = 0.1;
    for (auto _ : state) {
        platform::blendLinear(first.data(), second.data(), weight, out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        // Cycles through nine weights, 0.1 to about 0.9, and never reaches 0 or 1.
        weight = weight > 0.8 ? 0.1 : weight + 0.1;
    }
}
BENCHMARK(BM_BlendTwoPictures)->Unit(benchmark::kMicrosecond);

void BM_PictureToLinearLight(benchmark::State& state)
{
    std::vector<uint8_t> indices(pixels), palette(768);
    for (size_t i = 0; i < pixels; ++i)
        indices[i] = static_cast<uint8_t>(i * 7 + i / 320);
    // The mask keeps components within 0 to 63: entry 21 holds 63, 0, 1.
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i & 63);
    std::vector<uint8_t> rgb(pixels * 3);
    std::vector<uint16_t> linear(pixels * 3);
    // Both steps are timed, and in this order, as the second reads the bytes the first writes.
    for (auto _ : state) {
        safety::expandRgb(indices.data(), palette.data(), pixels, rgb.data());
        platform::linearLight(rgb.data(), linear.data(), rgb.size());
        benchmark::DoNotOptimize(linear.data());
    }
}
BENCHMARK(BM_PictureToLinearLight)->Unit(benchmark::kMicrosecond);

void BM_ChoosePicture(benchmark::State& state)
{
    const platform::DisplayPacing display{144, platform::Motion::blend};
    uint64_t k = 0;
    // k rises by one each iteration, so the calls ask for consecutive pictures from 0.
    for (auto _ : state)
        benchmark::DoNotOptimize(display.at(k++));
}
BENCHMARK(BM_ChoosePicture);

}  // namespace
