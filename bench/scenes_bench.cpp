// Speed of the first three scenes (the later ones have a file each): each preparation whole,
// its table builders, and every one-frame kernel. Run from a folder holding velk.dat (build/data)
// for the preparations to decode real pictures; elsewhere they find none and measure the tables alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/rings.h"
#include "scenes/smoke.h"
#include "scenes/zoom_window.h"

namespace {

using bench::patterned;

// The registered function is a template instance with a long name, so Name gives the report a
// short one. The archive is opened ahead of the timed loop, so only preparation and release count.
BENCHMARK(bench::prepareAndRelease<smokePrepare, smokeRelease>)->Name("BM_SmokePrepare")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::prepareAndRelease<zoomWindowPrepare, zoomWindowRelease>)->Name("BM_ZoomWindowPrepare")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::prepareAndRelease<ringsPrepare, ringsRelease>)->Name("BM_RingsPrepare")->Unit(benchmark::kMillisecond);

void BM_SmokeCutTiles(benchmark::State& state)
{
    const std::vector<uint8_t> picture = patterned(screenSize);
    std::vector<uint8_t> frames(smokeFramesBytes);
    for (auto _ : state) {
        smokeCutTiles(picture.data(), frames.data());
        benchmark::DoNotOptimize(frames.data());
    }
}
BENCHMARK(BM_SmokeCutTiles);

void BM_SmokeBuildFrames(benchmark::State& state)
{
    std::vector<uint8_t> frames(smokeFramesBytes);
    // The temporary picture lives until this statement ends, long enough for the cut. The cut has
    // to come before the loop, because smokeBuildFrames works on the buffer it fills.
    smokeCutTiles(patterned(screenSize).data(), frames.data());
    std::vector<int32_t> rows(smokeSteps);
    std::vector<uint8_t> frameTable(smokeSteps);
    for (auto _ : state) {
        smokeBuildFrames(frames.data(), rows.data(), frameTable.data());
        benchmark::DoNotOptimize(frames.data());
    }
    // The library wants the total over all passes, so the iteration count is read after the loop.
    // For each pass, one frame's bytes are left out of the buffer's size.
    state.SetBytesProcessed(state.iterations() * (smokeFramesBytes - smokeFrameBytes));
}
BENCHMARK(BM_SmokeBuildFrames)->Unit(benchmark::kMillisecond);

void BM_DrawSmokeColumns(benchmark::State& state)
{
    std::vector<uint8_t> frames(smokeFramesBytes);
    // The set-up follows the order the drawing needs: tiles are cut into the buffer first, then
    // the frames, rows and frame table are built, all outside the timed loop.
    smokeCutTiles(patterned(screenSize).data(), frames.data());
    std::vector<int32_t> rows(smokeSteps);
    std::vector<uint8_t> frameTable(smokeSteps);
    smokeBuildFrames(frames.data(), rows.data(), frameTable.data());
    const int32_t steps[smokeTileCount] = {140, 120, 100, 80, 60, 40, 20};  // all seven on the screen
    std::vector<uint8_t> target(screenSize);
    for (auto _ : state) {
        drawSmokeColumns(target.data(), frames.data(), rows.data(), frameTable.data(), steps);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_DrawSmokeColumns);

void BM_DrawReveal(benchmark::State& state)
{
    const std::vector<uint8_t> picture = patterned(screenSize);
    std::vector<uint8_t> target(screenSize);
    // The size stays fixed through a run; each Arg below registers a run of its own, so 50 and 150
    // are reported apart.
    const auto revealSize = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        drawReveal(target.data(), picture.data(), revealSize);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_DrawReveal)->Arg(50)->Arg(150);

void BM_ZoomBuildTables(benchmark::State& state)
{
    uint8_t sinTable[zoomTableSize];
    uint8_t cosTable[zoomTableSize];
    for (auto _ : state) {
        zoomBuildTables(sinTable, cosTable);
        // Each table is handed over separately, since otherwise the compiler could drop the writes
        // to one that nothing reads.
        benchmark::DoNotOptimize(sinTable);
        benchmark::DoNotOptimize(cosTable);
    }
}
BENCHMARK(BM_ZoomBuildTables);

void BM_ZoomDrawWindow(benchmark::State& state)
{
    uint8_t sinTable[zoomTableSize];
    uint8_t cosTable[zoomTableSize];
    zoomBuildTables(sinTable, cosTable);
    const std::vector<uint8_t> picture = patterned(zoomPictureBytes);
    std::vector<uint8_t> target(screenSize);
    const auto zoom = static_cast<int32_t>(state.range(0));
    // The wave is raised before each call, so the first frame uses 1 and successive frames differ,
    // while the zoom holds still for the whole run.
    int32_t wave = 0;
    for (auto _ : state) {
        zoomDrawWindow(target.data(), picture.data(), sinTable, cosTable, ++wave, zoom);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_ZoomDrawWindow)->Arg(0)->Arg(50)->Arg(100);

void BM_RingsBuildTables(benchmark::State& state)
{
    int8_t sinTable[ringTableSize];
    int8_t cosTable[ringTableSize];
    for (auto _ : state) {
        ringsBuildTables(sinTable, cosTable);
        benchmark::DoNotOptimize(sinTable);
        benchmark::DoNotOptimize(cosTable);
    }
}
BENCHMARK(BM_RingsBuildTables);

void BM_RingsBuildPictures(benchmark::State& state)
{
    // One buffer holds all the pictures end to end, screenSize bytes each; allocating it here
    // keeps that cost out of the measured time.
    std::vector<uint8_t> pictures(ringPictureCount * screenSize);
    for (auto _ : state) {
        ringsBuildPictures(pictures.data());
        benchmark::DoNotOptimize(pictures.data());
    }
}
BENCHMARK(BM_RingsBuildPictures)->Unit(benchmark::kMillisecond);

void BM_RingsMakeSymmetric(benchmark::State& state)
{
    std::vector<uint8_t> picture = patterned(screenSize);
    // The call works in place, so only the first pass sees the random picture; later ones get what
    // the call before left.
    for (auto _ : state) {
        ringsMakeSymmetric(picture.data());
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_RingsMakeSymmetric);

void BM_RingsDrawWindow(benchmark::State& state)
{
    int8_t sinTable[ringTableSize];
    int8_t cosTable[ringTableSize];
    ringsBuildTables(sinTable, cosTable);
    std::vector<uint8_t> rings(ringPictureCount * screenSize);
    ringsBuildPictures(rings.data());
    const std::vector<uint8_t> picture = patterned(screenSize);
    std::vector<uint8_t> target(screenSize);
    int32_t time = 0;
    for (auto _ : state) {
        // The offset picks the picture at index 3, the fourth in the buffer, so ringPictureCount
        // must be at least 4. Time moves on by one with each frame, starting at 1.
        ringsDrawWindow(target.data(), rings.data() + 3 * screenSize, picture.data(), sinTable, cosTable, ++time);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_RingsDrawWindow);

}  // namespace
