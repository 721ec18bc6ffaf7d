// velk-render: plays the show offline on the virtual machine, as fast as the machine allows.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/data_location.h"
#include "driver/options.h"
#include "driver/show.h"
#include "music/clock.h"
#include "platform/png_writer.h"
#include "platform/wav_writer.h"
#include "video_encoder.h"
#include "platform/virtual/virtual_machine.h"

namespace {

const char* const usage =
    "usage: velk-render [options]\n"
    "Plays the show on a virtual machine (no window, no sound card), deterministically.\n"
    "\n"
    "  --data DIR          run in DIR, where velk.dat and velk.s3m are (default: each from here\n"
    "                      when it is here, else from the installed data)\n"
    "  --scene N           start at scene N (1..11), with the song where that scene comes in\n"
    "  --frames            print a line per presented frame to standard output:\n"
    "                        REFRESH POSITION ROW SCENE HASH\n"
    "                      (decimal refresh number, song position and row as the show last read\n"
    "                      them, scene number from 1, 0 while loading; 16 hex digits of FNV-1a 64\n"
    "                      over the 64,000 pixels and the 768 palette bytes)\n"
    "  --png DIR           write presented frames as DIR/frame-NNNNNN.png, N counting the\n"
    "                      presented frames from 0 (the frame lines give their refreshes)\n"
    "  --every N           with --png, only every Nth presented frame (default 1)\n"
    "  --esc-at REFRESH    press Esc when the virtual clock reaches REFRESH\n"
    "  --key-at REFRESH:CODE  press the key code CODE at REFRESH (may be repeated)\n"
    "  --pass-cost N       every wait for a refresh lets N refreshes pass (default 1)\n"
    "  --wav FILE          write the song as heard, 16-bit stereo at 44,100 Hz, to FILE\n"
    "  --video FILE        encode every refresh's picture, 70 per second (960x720, 4:3), with the song\n"
    "                      into FILE through ffmpeg, which must be installed; the file name's\n"
    "                      extension chooses the container (.mkv, .mp4, ...)\n"
    "  --help              show this text\n"
    "\n"
    "The show's end screen follows the frame lines on standard output; the exit status is the show's.\n";

uint64_t frameHash(const uint8_t* pixels, const uint8_t* palette)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&](const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    };
    add(pixels, 64000);
    add(palette, 768);
    return hash;
}

bool parseNumber(const char* text, long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= 0;
}

std::string currentDirectory()
{
    char* here = getcwd(nullptr, 0);
    const std::string path = here ? here : ".";
    std::free(here);
    return path;
}

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "velk-render: %s\n%s", message.c_str(), usage);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::VirtualOptions options;
    ShowSetup setup;
    std::string dataDir;
    std::string pngDir;
    std::string wavPath;
    std::string videoPath;
    long every = 1;
    bool frameLines = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                fail(arg + " needs a value");
            return argv[++i];
        };
        long n = 0;
        if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--data") {
            dataDir = value();
        } else if (arg == "--scene") {
            if (!parseSceneNumber(value(), setup.firstScene))
                fail("--scene needs a scene number from 1 to 11");
        } else if (arg == "--frames") {
            frameLines = true;
        } else if (arg == "--png") {
            pngDir = value();
        } else if (arg == "--every") {
            if (!parseNumber(value(), every) || every < 1)
                fail("--every needs a whole number of at least 1");
        } else if (arg == "--esc-at") {
            if (!parseNumber(value(), n))
                fail("--esc-at needs a refresh number");
            options.keys.emplace(static_cast<uint32_t>(n), 27);
        } else if (arg == "--key-at") {
            const std::string spec = value();
            const size_t colon = spec.find(':');
            long code = 0;
            if (colon == std::string::npos || !parseNumber(spec.substr(0, colon).c_str(), n) ||
                !parseNumber(spec.substr(colon + 1).c_str(), code) || code > 255)
                fail("--key-at needs REFRESH:CODE");
            options.keys.emplace(static_cast<uint32_t>(n), static_cast<uint8_t>(code));
        } else if (arg == "--pass-cost") {
            if (!parseNumber(value(), n) || n < 1 || n > 1000)
                fail("--pass-cost needs a whole number from 1 to 1000");
            options.refreshesPerWait = static_cast<int>(n);
        } else if (arg == "--wav") {
            wavPath = value();
        } else if (arg == "--video") {
            videoPath = value();
        } else {
            fail("unknown option " + arg);
        }
    }
    if (!pngDir.empty()) {
        mkdir(pngDir.c_str(), 0777);
        if (char* full = realpath(pngDir.c_str(), nullptr)) {
            pngDir = full;
            std::free(full);
        } else {
            fail("cannot use " + pngDir + " for frames");
        }
    }
    // Output files are named from where velk-render was started, not from the data directory.
    for (std::string* path : {&wavPath, &videoPath})
        if (!path->empty() && (*path)[0] != '/')
            *path = currentDirectory() + "/" + *path;
    std::unique_ptr<platform::WavWriter> wav;
    if (!wavPath.empty()) {
        wav = std::make_unique<platform::WavWriter>(wavPath, options.sound.rate);
        if (!wav->ok())
            fail("cannot write " + wavPath);
    }
    std::unique_ptr<VideoEncoder> video;
    if (!videoPath.empty()) {
        std::string problem;
        video = VideoEncoder::start(videoPath, options.sound.rate, problem);
        if (!video)
            fail(problem);
    }
    options.sound.audioSink = [&](const int16_t* samples, size_t frames) {
        if (wav)
            wav->append(samples, frames);
        if (video)
            video->addRefresh(samples, frames);
    };
    if (!dataDir.empty() && chdir(dataDir.c_str()) != 0)
        fail("cannot enter " + dataDir + ": " + std::strerror(errno));
    if (dataDir.empty())
        findShowFiles(setup, "", installedDataDirectory());

    long presented = 0;
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* palette) {
        if (frameLines)
            std::printf("%" PRIu32 " %" PRIu32 " %" PRIu32 " %d %016" PRIx64 "\n", refresh, songPosition,
                        songRow, runningScene(), frameHash(pixels, palette));
        if (!pngDir.empty() && presented % every == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06ld.png", presented);
            if (!platform::writeIndexedPng(pngDir + name, 320, 200, pixels, palette))
                fail(std::string("cannot write ") + pngDir + name);
        }
        if (video)
            video->show(pixels, palette);
        ++presented;
    };
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    const int status = showMain(1, setup);  // no arguments for the show: the set-up dialogue is a live matter
    if (wav && !wav->close())
        fail("cannot write " + wavPath);
    if (video) {
        std::string problem;
        if (!video->finish(problem))
            fail(problem);
    }
    return status;
}
