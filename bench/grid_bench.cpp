// Speed of the grid: its preparation, the control points of one pass and one frame of cells.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/grid.h"

namespace {

BENCHMARK(bench::prepareAndRelease<gridPrepare, gridRelease>)->Name("BM_GridPrepare")->Unit(benchmark::kMillisecond);

void BM_GridBuildVertices(benchmark::State& state)
{
    std::vector<GridVertex> vertices(gridPointCount);
    int32_t time = 0;
    for (auto _ : state) {
        gridBuildVertices(vertices.data(), gridCentre(++time), 6.5f);
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_GridBuildVertices);

// At the scale held on the beat and at the top of a rise over three rows.
void BM_GridDraw(benchmark::State& state)
{
    const std::vector<uint8_t> texture = bench::patterned(gridTextureBytes);
    std::vector<GridVertex> vertices(gridPointCount);
    gridBuildVertices(vertices.data(), gridCentre(500), static_cast<float>(state.range(0)) / 2);
    std::vector<uint8_t> frame(screenSize);
    for (auto _ : state) {
        gridDraw(frame.data(), texture.data(), vertices.data());
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_GridDraw)->Arg(4)->Arg(30);

}  // namespace
