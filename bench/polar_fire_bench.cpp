// Speed of the polar fire: the map, the preparation, one frame and its smoothing pass, a flash.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/polar_fire.h"

namespace {

BENCHMARK(bench::prepareAndRelease<polarFirePrepare, polarFireFreeBuffers>)
    ->Name("BM_PolarFirePrepare")
    ->Unit(benchmark::kMillisecond);

void BM_BuildPolarMap(benchmark::State& state)
{
    std::vector<uint8_t> map(polarMapBytes);
    for (auto _ : state) {
        buildPolarMap(map.data());
        benchmark::DoNotOptimize(map.data());
    }
}
BENCHMARK(BM_BuildPolarMap)->Unit(benchmark::kMillisecond);

// A texture as the fire leaves it: values below 64 but for sparks.
std::vector<uint8_t> fireLikeTexture()
{
    // The bytes come from a fixed seed, so every run gets the same texture. The mask keeps the low
    // six bits, so 200 becomes 8 and no byte ends above 63.
    std::vector<uint8_t> texture = bench::patterned(fireTextureBytes);
    for (uint8_t& b : texture)
        b &= 63;
    return texture;
}

void BM_FireSmooth(benchmark::State& state)
{
    std::vector<uint8_t> texture = fireLikeTexture();
    // The smoothing works in place, so each pass after the first starts from the output of the one
    // before.
    for (auto _ : state) {
        fireSmooth(texture.data());
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(BM_FireSmooth);

void BM_PolarFireDraw(benchmark::State& state)
{
    std::vector<uint8_t> map(polarMapBytes);
    // The map is built ahead of the loop so that only drawing is timed.
    buildPolarMap(map.data());
    std::vector<uint8_t> texture = fireLikeTexture();
    std::vector<uint8_t> target(screenSize);
    int32_t phase = 0;
    for (auto _ : state) {
        // The phase grows before each call, so the frames are drawn at 2, 4, 6 and so on.
        polarFireDraw(target.data(), texture.data(), map.data(), phase += 2);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_PolarFireDraw);

void BM_FireFlash(benchmark::State& state)
{
    std::vector<uint8_t> texture = fireLikeTexture();
    for (auto _ : state) {
        // Both are set again in every pass, so each flash starts from 40 and 8 whatever the last
        // call did with them.
        int32_t intensity = 40;
        int32_t beatRow = 8;
        fireBeat(texture.data(), intensity, beatRow, 7, 8);
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(BM_FireFlash);

}  // namespace
