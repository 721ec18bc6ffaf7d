// Speed of the whole loading screen's work: every scene's preparation in loading order, the first
// scene's last, as prepareScenes runs them. Run from build/data, so that they decode the real
// pictures; each preparation alone has its own benchmark beside its scene's kernels.
#include <benchmark/benchmark.h>

#include "driver/scene_table.h"
#include "scene_bench_support.h"

namespace {

void BM_AllPreparations(benchmark::State& state)
{
    bench::openArchive();
    for (auto _ : state) {
        for (auto prepare : scenePreparations)
            prepare();
        firstScenePreparation();
    }
}
BENCHMARK(BM_AllPreparations)->Unit(benchmark::kMillisecond);

}  // namespace
