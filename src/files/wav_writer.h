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
    // Opens path for writing (it appears once closed); ok() tells whether that and every write so far succeeded.
    WavWriter(const std::string& path, int rate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // frames stereo pairs, left first.
    void append(const int16_t* samples, size_t frames);
    // Completes the header with the final length and closes the file; true when all went well.
    bool close();
    bool ok() const { return ok_; }

private:
    WholeFile out_;
    std::FILE* file_;  // out_'s until closed
    int rate_;
    uint64_t dataBytes_ = 0;
    bool ok_;
};

}  // namespace files
