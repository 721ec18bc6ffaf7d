// data-timer: end-to-end decoding times for bench/compare-ffmpeg.sh.
//   data-timer write DIR          writes the benchmark files into DIR
//   data-timer pcx FILE N         decodes the picture N times (pcxLoadPixels, then pcxReadPalette)
//   data-timer flc FILE N         plays the whole animation N times (flcOpen, every frame, flcClose)
// Prints "FRAMES SECONDS DECODING" for the decoding commands: SECONDS for all of it, DECODING
// for the calls that produce the pixels alone (pcxLoadPixels, which reads the file as it goes;
// flcNextFrame, which decodes from memory).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim/flc.h"
#include "data/pcx.h"
#include "data_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int word(const uint8_t* p) { return p[0] | p[1] << 8; }

// The picture's sides from its header, as a caller knows them.
bool pcxSize(const char* path, int& width, int& height)
{
    uint8_t header[12];
    std::FILE* f = std::fopen(path, "rb");
    if (!f || std::fread(header, 1, sizeof header, f) != sizeof header)
        return false;
    std::fclose(f);
    width = word(header + 8) - word(header + 4) + 1;
    height = word(header + 10) - word(header + 6) + 1;
    return width > 0 && height > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write" && argc == 3)
        return benchfiles::writeDataFiles(argv[2]) ? 0 : 1;
    if ((command != "pcx" && command != "flc") || argc != 4) {
        std::fprintf(stderr, "usage: data-timer write DIR | pcx FILE N | flc FILE N\n");
        return 2;
    }
    const char* path = argv[2];
    const long repeats = std::atol(argv[3]);
    long frames = 0;
    double decoding = 0;
    const auto start = Clock::now();
    if (command == "pcx") {
        int width = 0, height = 0;
        if (!pcxSize(path, width, height))
            return 1;
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
        Palette palette{};
        for (long i = 0; i < repeats; ++i, ++frames) {
            const auto call = Clock::now();
            pcxLoadPixels(pixels.data(), path, static_cast<uint32_t>(pixels.size()));
            decoding += secondsSince(call);
            pcxReadPalette(palette, path);
        }
    } else {
        for (long i = 0; i < repeats; ++i) {
            FlcAnimation* animation = flcOpen(path);
            if (!animation)
                return 1;
            const auto frameCalls = Clock::now();
            for (int f = 0; f < animation->frameTotal; ++f, ++frames)
                flcNextFrame(animation);
            decoding += secondsSince(frameCalls);
            flcClose(animation);
        }
    }
    std::printf("%ld %.6f %.6f\n", frames, secondsSince(start), decoding);
    return 0;
}
