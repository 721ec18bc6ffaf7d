// The flash analysis and the gentle view, a 320x200 picture per iteration: one where every pixel
// changes (noise moving through the palette, as the tunnels and the fire change every pixel), and
// a whole-picture strobe at 10 Hz, which the gentle view evens out; and one look of the stripes
// finder at rings (the analysis looks every fifth refresh).
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis.h"
#include "safety/colour.h"
#include "safety/gentle.h"
#include "safety/stripes.h"

#include <cmath>

namespace {

constexpr int frames = 70;

std::vector<std::vector<uint8_t>> sequence(bool strobe)
{
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i / 4);
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> pixels(320 * 200);
    uint32_t seed = 1;
    for (int f = 0; f < frames; ++f) {
        for (uint8_t& p : pixels) {
            seed = seed * 1664525u + 1013904223u;
            p = strobe ? (f * 20 / 70 % 2 ? 255 : 0) : static_cast<uint8_t>(seed >> 24);
        }
        out.emplace_back(320 * 200 * 3);
        safety::expandRgb(pixels.data(), palette.data(), pixels.size(), out.back().data());
    }
    return out;
}

void BM_FlashAnalysis(benchmark::State& state)
{
    const auto pictures = sequence(state.range(0) != 0);
    flash::Analysis analysis;
    size_t f = 0;
    for (auto _ : state) {
        analysis.add(pictures[f++ % frames].data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlashAnalysis)->ArgName("strobe")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GentleLimit(benchmark::State& state)
{
    const auto pictures = sequence(state.range(0) != 0);
    safety::GentleView view;
    std::vector<uint8_t> rgb;
    size_t f = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rgb = pictures[f++ % frames];
        state.ResumeTiming();
        benchmark::DoNotOptimize(view.limit(rgb.data()));
    }
}
BENCHMARK(BM_GentleLimit)->ArgName("strobe")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StripeFinder(benchmark::State& state)
{
    std::vector<uint16_t> luminance(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            luminance[y * 320 + x] = std::fmod(std::hypot(x - 160, y - 100), 12) < 6 ? 60000 : 2000;
    safety::StripeFinder finder(320, 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.striped(luminance.data()));
}
BENCHMARK(BM_StripeFinder)->Unit(benchmark::kMicrosecond);

}  // namespace
