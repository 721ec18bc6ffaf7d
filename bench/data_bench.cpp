// Decoding speed of the data path: PCX pictures, FLC frames, archive lookups.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "anim/flc.h"
#include "archive_writer.h"
#include "data/archive.h"
#include "data/pcx.h"
#include "data_files.h"

namespace {

// The benchmark files, written once into a folder of the process's own.
const std::string& folder()
{
    // Runs at the first call alone, so the files are written when a benchmark first asks for the
    // folder. A failed write ends the process, as there would be nothing valid to decode.
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "velk-data-bench").string();
        std::filesystem::create_directories(p);
        if (!benchfiles::writeDataFiles(p))
            std::abort();
        return p;
    }();
    return path;
}

void BM_PcxLoadPixels640x460(benchmark::State& state)
{
    const std::string path = folder() + "/picture640.pcx";
    std::vector<uint8_t> pixels(640 * 460);
    for (auto _ : state) {
        pcxLoadPixels(pixels.data(), path.c_str(), static_cast<uint32_t>(pixels.size()));
        benchmark::DoNotOptimize(pixels.data());
    }
    // Counts decoded pixels, 640 * 460 = 294,400 bytes an iteration, and not the size of the
    // packed file.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_PcxLoadPixels640x460);

// One flcNextFrame per iteration, looping over the whole animation.
void flcFrames(benchmark::State& state, const char* name)
{
    const std::string path = folder() + "/" + name;
    // The deleter closes the animation on every way out; after a failed open the pointer is null
    // and the deleter is not called.
    std::unique_ptr<FlcAnimation, decltype(&flcClose)> animation(flcOpen(path.c_str()), flcClose);
    if (!animation) {
        state.SkipWithError("cannot open the animation");
        return;
    }
    for (auto _ : state) {
        flcNextFrame(animation.get());
        benchmark::DoNotOptimize(animation->pixels);
    }
    state.SetItemsProcessed(state.iterations());
}
// The file names here must match those that writeDataFiles saves.
BENCHMARK_CAPTURE(flcFrames, plasma144x90, "plasma144.flc");
BENCHMARK_CAPTURE(flcFrames, boxes144x90, "boxes144.flc");
BENCHMARK_CAPTURE(flcFrames, plasma320x200, "plasma320.flc");

void BM_FlcOpen144x90x400(benchmark::State& state)
{
    // Asking for the folder before the loop keeps the writing of the files out of the measured
    // time.
    const std::string path = folder() + "/plasma144.flc";
    for (auto _ : state)
        flcClose(flcOpen(path.c_str()));
}
BENCHMARK(BM_FlcOpen144x90x400);

// The show's archive: 15 entries; the lookup scans every name and opens a stream of its own.
void BM_ArchiveFileOpen(benchmark::State& state)
{
    std::vector<ArchiveEntry> entries;
    for (int i = 0; i < 15; ++i)
        entries.push_back({"entry" + std::to_string(i) + ".pcx", std::vector<uint8_t>(1000, 1)});
    const std::vector<uint8_t> archive = packArchive(entries);
    const std::string path = "velkbench.dat";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before archiveOpen reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()), archive.size());
    archiveOpen(path.c_str());
    // Asks for the eighth of the 15 entries, in capitals although it was added in lower case.
    for (auto _ : state)
        archiveFileClose(archiveFileOpen("ENTRY7.PCX"));
    archiveClose(0);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ArchiveFileOpen);

}  // namespace
