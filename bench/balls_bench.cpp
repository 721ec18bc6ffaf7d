// Speed of the balls scene: its preparation, the dot layer, one doubled ball, the prescaling, the
// balls of the busiest frame of a pattern, and the ageing. Run from build/data for the real pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "common/random.h"
#include "data/pcx.h"
#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/balls.h"

namespace {

using bench::patterned;

BENCHMARK(bench::prepareAndRelease<ballsPrepare, ballsRelease>)->Name("BM_BallsPrepare")->Unit(benchmark::kMillisecond);

// The big ball of the archive; patterned bytes where there is none.
std::vector<uint8_t> bigBallPicture()
{
    std::vector<uint8_t> ball = patterned(bigBallBytes);
    bench::openArchive();
    pcxLoadPixels(ball.data(), "bigball.pcx", bigBallBytes);
    return ball;
}

void BM_BallsDrawDots(benchmark::State& state)
{
    const std::vector<uint8_t> sprites = patterned(ballSpriteCount * ballSpriteBytes);
    std::vector<uint8_t> pixels = patterned(ballsCellColumns * ballsCellRows);
    // Limits the cell values to 0 to 63, so a patterned byte of 200 becomes 8.
    for (uint8_t& v : pixels)
        v &= 63;
    // Only the pixels and the two sides are filled in by hand; the other fields stay zero. The
    // pixel memory belongs to the vector, so flcClose must not be called on this animation.
    FlcAnimation animation{};
    animation.pixels = pixels.data();
    animation.width = ballsCellColumns;
    animation.height = ballsCellRows;
    std::vector<uint8_t> target(screenSize);
    for (auto _ : state) {
        ballsDrawDots(target.data(), sprites.data(), &animation);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_BallsDrawDots);

void BM_AddScaledSprite256(benchmark::State& state)
{
    const std::vector<uint8_t> ball = bigBallPicture();
    std::vector<uint8_t> target = patterned(screenSize);
    // The target is not refilled between iterations, so each sprite is drawn over the result of
    // the one before.
    for (auto _ : state) {
        addScaledSprite(160, 100, bigBallSide, bigBallSide, 256, 256, 0, 0, screenWidth - 1, screenHeight - 1,
                        screenWidth, target.data(), ball.data());
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_AddScaledSprite256);

void BM_BallsScaleBall(benchmark::State& state)
{
    const std::vector<uint8_t> ball = bigBallPicture();
    std::vector<uint8_t> scales(ballScalesBytes);
    for (auto _ : state) {
        ballsScaleBall(ball.data(), scales.data());
        benchmark::DoNotOptimize(scales.data());
    }
}
BENCHMARK(BM_BallsScaleBall)->Unit(benchmark::kMillisecond);

// Pixels of the live balls on the screen.
int64_t coveredArea()
{
    int64_t area = 0;
    for (const Ball& b : ballTable)
        if (b.active) {
            // Cuts each ball's square to the screen: with x 10 and size 64 the columns -22 to 42
            // become 0 to 42. Where balls overlap, the shared pixels count once for each ball.
            const int left = std::max(0, b.x - b.size / 2), right = std::min(screenWidth, b.x - b.size / 2 + b.size);
            const int top = std::max(0, b.y - b.size / 2), bottom = std::min(screenHeight, b.y - b.size / 2 + b.size);
            area += int64_t{right - left} * (bottom - top);
        }
    return area;
}

// The table at the refresh with the most ball pixels over two patterns, rows 8 refreshes long
// (the song's 6 ticks at 125 beats a minute).
std::vector<Ball> busiestTable()
{
    // The fixed seed and the emptied table give the same balls on every call. The table is global,
    // so without the clearing it would still hold what an earlier benchmark or call left there.
    randomSeed(1);
    for (Ball& b : ballTable)
        b.active = 0;
    int32_t lastEventRow = -1;
    std::vector<Ball> busiest;
    // Starts below zero so that a first refresh without balls, of area 0, is still stored.
    int64_t most = -1;
    for (int refresh = 0; refresh < 2 * 64 * 8; ++refresh) {
        ballsAge();
        // Refresh 600 falls in row 75 % 64 = 11 of the second pattern, which begins at refresh
        // 512.
        ballsSpawnEvents(static_cast<uint32_t>(refresh / 8 % 64), lastEventRow);
        if (coveredArea() > most) {
            most = coveredArea();
            // Takes a copy, as later refreshes go on changing the table. Of equal areas the
            // earliest is kept.
            busiest.assign(std::begin(ballTable), std::end(ballTable));
        }
    }
    return busiest;
}

void BM_BallsDrawBallsBusiest(benchmark::State& state)
{
    const std::vector<Ball> busiest = busiestTable();
    // The search leaves the table as it was at its last refresh, so the busiest state is put back
    // before drawing; coveredArea below reads the same table.
    std::copy(busiest.begin(), busiest.end(), ballTable);
    const std::vector<uint8_t> ball = bigBallPicture();
    std::vector<uint8_t> scales(ballScalesBytes);
    ballsScaleBall(ball.data(), scales.data());
    std::vector<uint8_t> target = patterned(screenSize);
    for (auto _ : state) {
        ballsDrawBalls(target.data(), ball.data(), scales.data());
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["balls"] = static_cast<double>(std::count_if(busiest.begin(), busiest.end(), [](const Ball& b) { return b.active; }));
    state.counters["pixels"] = static_cast<double>(coveredArea());
}
BENCHMARK(BM_BallsDrawBallsBusiest);

void BM_BallsAge(benchmark::State& state)
{
    for (auto _ : state) {
        // Refilled in every iteration, or each would age what the one before left. The refill is
        // part of the measured time.
        for (Ball& b : ballTable)
            b = {1, 160, 100, 256};
        ballsAge();
        benchmark::DoNotOptimize(ballTable);
    }
}
BENCHMARK(BM_BallsAge);

}  // namespace
