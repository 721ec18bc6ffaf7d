// Speed of the lens scene: the preparation whole, the lens table, and every one-frame kernel.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/lens.h"

namespace {

using bench::patterned;

// A disk of radius 64, as the lens's shape picture draws it, and its table.
struct DiskLens {
    DiskLens()
    {
        for (int j = 0; j < lensSize; ++j)
            for (int i = 0; i < lensSize; ++i)
                mask[j * lensSize + i] = (i - 64) * (i - 64) + (j - 64) * (j - 64) < 64 * 64;
        lensBuildTable(mask.data(), table.data());
    }
    std::vector<uint8_t> mask = std::vector<uint8_t>(lensArea);
    std::vector<int32_t> table = std::vector<int32_t>(lensArea);
};

BENCHMARK(bench::prepareAndRelease<lensPrepare, lensRelease>)->Name("BM_LensPrepare")->Unit(benchmark::kMillisecond);

void BM_LensBuildTable(benchmark::State& state)
{
    DiskLens lens;
    for (auto _ : state) {
        lensBuildTable(lens.mask.data(), lens.table.data());
        benchmark::DoNotOptimize(lens.table.data());
    }
}
BENCHMARK(BM_LensBuildTable);

// Arg: the song row at position 7; 0 copies the narrowest band, 32 the whole picture.
void BM_LensDrawBackground(benchmark::State& state)
{
    const std::vector<uint8_t> picture = patterned(screenSize);
    std::vector<uint8_t> canvas(screenSize);
    const auto row = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        lensDrawBackground(canvas.data(), picture.data(), 7, row);
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_LensDrawBackground)->Arg(0)->Arg(32);

void BM_LensPosition(benchmark::State& state)
{
    int32_t time = 0;
    for (auto _ : state) {
        ++time;
        benchmark::DoNotOptimize(lensLeft(time));
        benchmark::DoNotOptimize(lensTop(time % 12, 12));
    }
}
BENCHMARK(BM_LensPosition);

void BM_LensDraw(benchmark::State& state)
{
    const DiskLens lens;
    const std::vector<uint8_t> picture = patterned(screenSize);
    std::vector<uint8_t> canvas(screenSize);
    int32_t time = 0;
    for (auto _ : state) {
        ++time;
        lensDraw(canvas.data(), picture.data(), lens.mask.data(), lens.table.data(), lensLeft(time),
                 lensTop(time % 12, 12));
        benchmark::DoNotOptimize(canvas.data());
    }
}
BENCHMARK(BM_LensDraw);

// Arg: the mask; 7 blanks one row in eight, 1 one in two.
void BM_LensCopyBlanked(benchmark::State& state)
{
    const std::vector<uint8_t> canvas = patterned(screenSize);
    std::vector<uint8_t> target(screenSize);
    const auto mask = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        lensCopyBlanked(target.data(), canvas.data(), mask);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_LensCopyBlanked)->Arg(7)->Arg(1);

}  // namespace
