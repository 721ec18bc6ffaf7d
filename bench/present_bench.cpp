// The cost of showing one frame in the window: palette conversion, texture upload, scaling.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/live/live_machine.h"

namespace {

void frame(std::vector<uint8_t>& pixels, std::vector<uint8_t>& palette)
{
    pixels.resize(320 * 200);
    palette.resize(768);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 + i / 320);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>(i & 63);
}

void BM_ExpandFrame(benchmark::State& state)
{
    std::vector<uint8_t> pixels, palette;
    frame(pixels, palette);
    std::vector<uint32_t> argb(320 * 200);
    for (auto _ : state) {
        platform::expandFrame(pixels.data(), palette.data(), argb.data(), 320);
        benchmark::DoNotOptimize(argb.data());
    }
}
BENCHMARK(BM_ExpandFrame);

// In a real window when DISPLAY is set (e.g. under xvfb-run), else in SDL's dummy video driver.
void BM_PresentFrame(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::vector<uint8_t> pixels, palette;
    frame(pixels, palette);
    platform::LiveMachine machine;
    machine.graphicsMode(true);
    for (auto _ : state) {
        pixels[0] ^= 1;  // a new picture every time: an unchanged one is not drawn again
        machine.present(pixels.data(), palette.data());
    }
    machine.graphicsMode(false);
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
