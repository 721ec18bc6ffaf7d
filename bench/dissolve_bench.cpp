// Speed of the closing dissolve: one pass, the first (offset 28) and the last (offset 0).
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "scene_bench_support.h"
#include "scenes/dissolve.h"

namespace {

void BM_DissolvePass(benchmark::State& state)
{
    std::vector<uint8_t> target = bench::patterned(screenSize);
    const auto offset = static_cast<int>(state.range(0));
    for (auto _ : state) {
        dissolvePass(target.data(), offset);
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_DissolvePass)->Arg(28)->Arg(0);

}  // namespace
