// Speed of the smoothed 3D animation: its preparation (open, first frame, blend table), the blend
// table alone for a palette of ramps and for one of all-different colours, and one doubled picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/anim3d.h"

namespace {

using bench::patterned;

BENCHMARK(bench::prepareAndRelease<anim3dPrepare, anim3dRelease>)->Name("BM_Anim3dPrepare")->Unit(benchmark::kMillisecond);

// 0: four ramps of 64 shades from black through a tint to white, like the show's animation;
// 1: 256 scattered colours, whose means seldom repeat.
Palette benchPalette(int kind)
{
    constexpr int tints[4][3] = {{36, 38, 42}, {58, 40, 6}, {56, 10, 18}, {8, 30, 60}};
    const std::vector<uint8_t> scattered = patterned(768);
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            const int tint = tints[i / 64][c], shade = i % 64;
            const int ramp = shade < 48 ? tint * shade / 47 : tint + (63 - tint) * (shade - 47) / 16;
            palette[3 * i + c] = static_cast<uint8_t>(kind ? scattered[3 * i + c] & 63 : ramp);
        }
    return palette;
}

void BM_Anim3dBuildBlendTable(benchmark::State& state)
{
    const Palette palette = benchPalette(static_cast<int>(state.range(0)));
    auto table = std::make_unique<BlendRow[]>(256);
    for (auto _ : state) {
        anim3dBuildBlendTable(palette, table.get());
        benchmark::DoNotOptimize(table.get());
    }
}
BENCHMARK(BM_Anim3dBuildBlendTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Anim3dDrawPicture(benchmark::State& state)
{
    auto table = std::make_unique<BlendRow[]>(256);
    anim3dBuildBlendTable(benchPalette(1), table.get());
    const std::vector<uint8_t> pixels = patterned(anim3dSourceBytes);
    std::vector<uint8_t> target(screenSize);
    for (auto _ : state) {
        anim3dDrawPicture(target.data(), pixels.data(), table.get());
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_Anim3dDrawPicture);

}  // namespace
