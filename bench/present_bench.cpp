// The cost of showing one frame in the window: the palette lookup and enlargement on the CPU, and
// a whole present through each way the window can show the picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/live/live_machine.h"
#include "platform/live/picture_scaler.h"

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

// At 320x200 (the renderer's texture), at a whole multiple and at the window sizes between.
void BM_ScalePicture(benchmark::State& state)
{
    std::vector<uint8_t> pixels, palette;
    frame(pixels, palette);
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[i] = 0x010101u * static_cast<uint32_t>(i);
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    platform::PictureScaler scaler;
    scaler.resize(width, height);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (auto _ : state) {
        scaler.draw(pixels.data(), colours.data(), out.data(), width);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ScalePicture)->Args({320, 200})->Args({1280, 960})->Args({1280, 800})->Args({1440, 1080})
    ->Unit(benchmark::kMicrosecond);

// In a real window when DISPLAY is set (e.g. under xvfb-run), else in SDL's dummy video driver;
// argument 0 lets the window choose, 1 forces the renderer, 2 the window surface.
void BM_PresentFrame(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    const char* const choices[] = {"", "renderer", "surface"};
    setenv("VELK_PRESENT", choices[state.range(0)], 1);
    std::vector<uint8_t> pixels, palette;
    frame(pixels, palette);
    platform::LiveMachine machine({false, 1280, 960});
    machine.graphicsMode(true);
    state.SetLabel(machine.presentation());
    for (auto _ : state) {
        pixels[0] ^= 1;  // a new picture every time: an unchanged one is not drawn again
        machine.present(pixels.data(), palette.data());
    }
    machine.graphicsMode(false);
}
BENCHMARK(BM_PresentFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
