// Speed of the tunnel: the table, the preparation and one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/tunnel.h"

namespace {

BENCHMARK(bench::prepareAndRelease<tunnelPrepare, tunnelRelease>)->Name("BM_TunnelPrepare")->Unit(benchmark::kMillisecond);

void BM_TunnelBuildTable(benchmark::State& state)
{
    std::vector<uint8_t> table(tunnelTableBytes);
    for (auto _ : state) {
        tunnelBuildTable(table.data());
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_TunnelBuildTable)->Unit(benchmark::kMillisecond);

void BM_TunnelDraw(benchmark::State& state)
{
    std::vector<uint8_t> table(tunnelTableBytes);
    // The table is filled once ahead of the loop, as every frame is drawn from the same one and
    // its building is timed separately above.
    tunnelBuildTable(table.data());
    const std::vector<uint8_t> texture = bench::patterned(tunnelTextureBytes);
    std::vector<uint8_t> frame(screenSize);
    // Both outlive the passes, so whatever tunnelUpdate does to them carries into the next frame.
    // The update runs before the draw and is timed with it.
    int32_t time = 0;
    uint16_t scroll = 0;
    for (auto _ : state) {
        tunnelUpdate(time, scroll, static_cast<uint32_t>(time));
        tunnelDraw(frame.data(), table.data(), texture.data(), time, scroll);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_TunnelDraw);

}  // namespace
