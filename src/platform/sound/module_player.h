// The module player both sound kits share. libxmp renders the song tick by tick into one stream
// of 16-bit stereo samples; every row start is tagged with the stream sample at which it begins,
// so that a kit reports the row whose first sample the listener has heard, not the row being mixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "platform/platform.h"

namespace platform {

enum class Interpolation { nearest, linear, spline };

class ModulePlayer {
public:
    ModulePlayer();
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    // Reads an S3M module from a plain file; a kit result code.
    int load(const char* path);
    // Plays from start (a position and a row of its pattern), from the next sample mixed on.
    int play(int rate, Interpolation interpolation, SoundKit::Status start = {0, 0});
    // The loaded song's speed and tempo at its start; a kit result code.
    int pace(int& speed, int& tempo);
    // Silence from the next sample mixed on.
    void stop();
    void release();

    // Appends frames stereo sample pairs (left, right) to the stream: the song while it plays,
    // silence otherwise. Safe to call from the audio thread while the others run on another.
    void mix(int16_t* out, size_t frames);
    // Stream samples mixed so far.
    uint64_t mixed();
    // The latest row start among the first heard samples of the stream (where playback starts,
    // until its first sample is heard). heard must never decrease between calls.
    SoundKit::Status heardRow(uint64_t heard);
    // How often the song mixed so far has played to its end and started over (libxmp's loop
    // count); 0 before playback.
    int loopsMixed();

private:
    struct RowStart {
        uint64_t sample;
        SoundKit::Status status;
    };
    void addRowStart(uint64_t sample, SoundKit::Status status);

    std::mutex mutex_;
    char* context_;  // libxmp's xmp_context
    bool loaded_ = false;
    bool playing_ = false;
    uint64_t mixed_ = 0;
    // The rest of the tick libxmp rendered last, still to be handed out.
    const int16_t* pending_ = nullptr;
    size_t pendingFrames_ = 0;
    // Row starts mixed but not yet heard, oldest first; far more than any output's latency holds.
    static constexpr size_t ringSize = 256;
    RowStart ring_[ringSize] = {};
    size_t ringStart_ = 0;
    size_t ringCount_ = 0;
    SoundKit::Status heard_ = {0, 0};
    int loops_ = 0;
};

}  // namespace platform
