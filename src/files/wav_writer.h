// Writes 16-bit stereo PCM as a WAV file, sample block by sample block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/whole_file.h"

namespace files {

class WavWriter {
public:
    static constexpr uint64_t unknownLength = UINT64_MAX;

    // Opens path for writing (it appears once closed); ok() tells whether that and every write so
    // far succeeded. Where the output cannot seek (a pipe), the header goes first: with the sizes
    // of frames stereo pairs where that length is known before the first sample (the file then
    // holds exactly that many, padded with silence), else with the sizes at their limit, the
    // convention for a stream of unknown length.
    WavWriter(const std::string& path, int rate, uint64_t frames = unknownLength);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // frames stereo pairs, left first.
    void append(const int16_t* samples, size_t frames);
    // Completes the header with the final length and closes the file; true when all went well.
    bool close();
    bool ok() const { return ok_; }

private:
    bool writeHeader(uint64_t dataBytes);

    WholeFile out_;
    std::FILE* file_;  // out_'s until closed
    int rate_;
    bool streaming_ = false;  // the header is written already
    uint64_t dataBytes_ = 0;
    uint64_t maxBytes_;
    bool ok_;
};

}  // namespace files
