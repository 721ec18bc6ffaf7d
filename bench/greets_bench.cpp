// Speed of the greetings scene: the preparation, the offset table and every frame kernel, on a
// field and frame that have run for as long as the scene lasts in the show.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/greets.h"

namespace {

// Field and frame after the passes of two song positions, where the ripples reach furthest.
struct Settled {
    std::vector<int32_t> table = std::vector<int32_t>(greetsShiftTableSize);
    std::vector<int32_t> field = std::vector<int32_t>(screenSize);
    std::vector<uint8_t> frame = std::vector<uint8_t>(screenSize);
    int32_t time = 200;

    Settled()
    {
        greetsBuildShiftTable(table.data());
        greetsFillBackground(frame.data());
        for (; time < 1000; ++time) {
            greetsDraw(frame.data(), field.data(), table.data(), time);
            greetsSmoothFrame(frame.data());
        }
    }
};

// The inputs of the next pass's smoothing steps, as the show hands them over: the field just
// stamped, and the frame just drawn from the smoothed field.
struct NextPass {
    std::vector<int32_t> stamped;
    std::vector<uint8_t> drawn;

    explicit NextPass(const Settled& s) : stamped(s.field), drawn(s.frame)
    {
        greetsStamp(stamped.data(), s.time);
        std::vector<int32_t> smoothed = stamped;
        greetsSmoothField(smoothed.data());
        greetsRender(drawn.data(), smoothed.data(), s.table.data());
    }
};

const Settled& settled()
{
    static const Settled state;
    return state;
}

void BM_GreetsPrepare(benchmark::State& state)
{
    bench::openArchive();
    // Each preparation frees the picture of the one before.
    for (auto _ : state)
        greetsPrepare();
}
BENCHMARK(BM_GreetsPrepare)->Unit(benchmark::kMillisecond);

void BM_GreetsBuildShiftTable(benchmark::State& state)
{
    std::vector<int32_t> table(greetsShiftTableSize);
    for (auto _ : state) {
        greetsBuildShiftTable(table.data());
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_GreetsBuildShiftTable);

// Times step on a copy of the settled state, which each iteration carries on.
template <class Step>
void onSettled(benchmark::State& state, Step step)
{
    Settled s = settled();
    for (auto _ : state) {
        step(s);
        benchmark::DoNotOptimize(s.frame.data());
        benchmark::DoNotOptimize(s.field.data());
    }
}

void BM_GreetsDraw(benchmark::State& state)
{
    onSettled(state, [](Settled& s) { greetsDraw(s.frame.data(), s.field.data(), s.table.data(), ++s.time); });
}
BENCHMARK(BM_GreetsDraw);

void BM_GreetsStamp(benchmark::State& state)
{
    onSettled(state, [](Settled& s) { greetsStamp(s.field.data(), ++s.time); });
}
BENCHMARK(BM_GreetsStamp);

// Times step on a fresh copy of one input each iteration: the smoothing kernels skip what has
// settled, so carrying on from their own output would time a picture the show never has.
template <class Value, class Step>
void onFresh(benchmark::State& state, const std::vector<Value>& input, Step step)
{
    std::vector<Value> data = input;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(input.begin(), input.end(), data.begin());
        state.ResumeTiming();
        step(data.data());
        benchmark::DoNotOptimize(data.data());
    }
}

void BM_GreetsSmoothField(benchmark::State& state)
{
    onFresh(state, NextPass(settled()).stamped, greetsSmoothField);
}
BENCHMARK(BM_GreetsSmoothField);

void BM_GreetsRender(benchmark::State& state)
{
    onSettled(state, [](Settled& s) { greetsRender(s.frame.data(), s.field.data(), s.table.data()); });
}
BENCHMARK(BM_GreetsRender);

void BM_GreetsSmoothFrame(benchmark::State& state)
{
    onFresh(state, NextPass(settled()).drawn, greetsSmoothFrame);
}
BENCHMARK(BM_GreetsSmoothFrame);

void BM_GreetsOverlay(benchmark::State& state)
{
    const std::vector<uint8_t> picture = bench::patterned(greetsPictureBytes);
    onSettled(state, [&](Settled& s) { greetsOverlay(s.frame.data(), picture.data(), 7, 16); });
}
BENCHMARK(BM_GreetsOverlay);

// A whole pass of the run loop, the scene's costliest frame work: field, gradient, frame
// smoothing and a greeting.
void BM_GreetsPass(benchmark::State& state)
{
    const std::vector<uint8_t> picture = bench::patterned(greetsPictureBytes);
    onSettled(state, [&](Settled& s) {
        greetsDraw(s.frame.data(), s.field.data(), s.table.data(), ++s.time);
        greetsSmoothFrame(s.frame.data());
        greetsOverlay(s.frame.data(), picture.data(), 7, 16);
    });
}
BENCHMARK(BM_GreetsPass);

}  // namespace
