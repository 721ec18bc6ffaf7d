/*
 * Streams 16-bit stereo samples into a WAV file whose header depends on the final length. On
 * seekable output the constructor reserves the header's space and close() goes back to fill it in;
 * on a pipe the header goes first and append() and close() make the data match it. A failed write
 * clears ok_, which stops further samples and makes close() discard the file.
 */
#include "files/wav_writer.h"

#include <algorithm>

namespace files {

namespace {

// Lowest byte first, whatever the host's byte order, and moves at past them: 0x1234 in two bytes
// becomes 34 12.
void putLittle(unsigned char*& at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *at++ = static_cast<unsigned char>(value >> (8 * i));
}

constexpr int headerBytes = 44;
constexpr int frameBytes = 4;
// The RIFF sizes are 32-bit; a longer stream keeps its samples but the sizes stay at their limit,
// as they are in a stream of unknown length.
constexpr uint64_t maxDataBytes = 0xFFFFFFFFu - headerBytes + 8;

}  // namespace

WavWriter::WavWriter(const std::string& path, int rate, uint64_t frames)
    : out_(path), file_(out_.file()), rate_(rate), ok_(file_ != nullptr)
{
    if (!file_)
        return;
    // A seek by nothing changes no position but fails on a pipe, which tells whether the header
    // can be rewritten later.
    streaming_ = std::fseek(file_, 0, SEEK_CUR) != 0;
    const bool known = streaming_ && frames != unknownLength;
    maxBytes_ = known ? frames * frameBytes : UINT64_MAX;
    if (streaming_) {
        ok_ = writeHeader(known ? maxBytes_ : UINT64_MAX);
    } else {
        const unsigned char blank[headerBytes] = {};
        ok_ = std::fwrite(blank, 1, headerBytes, file_) == headerBytes;
    }
}

WavWriter::~WavWriter() { close(); }

void WavWriter::append(const int16_t* samples, size_t frames)
{
    if (!ok_)
        return;
    unsigned char block[4096];
    for (size_t i = 0; ok_ && i < 2 * frames && dataBytes_ < maxBytes_;) {
        unsigned char* at = block;
        // Samples beyond the length promised in a streamed header are dropped here; without such a
        // promise maxBytes_ is too large to matter. The block holds an even number of bytes, so a
        // sample never straddles its end.
        for (; i < 2 * frames && at < block + sizeof block && dataBytes_ + (at - block) < maxBytes_; ++i)
            putLittle(at, static_cast<uint16_t>(samples[i]), 2);
        const size_t bytes = static_cast<size_t>(at - block);
        ok_ = std::fwrite(block, 1, bytes, file_) == bytes;
        if (!ok_)
            out_.writeFailed();
        dataBytes_ += bytes;
    }
}

bool WavWriter::writeHeader(uint64_t dataBytes)
{
    // The RIFF size leaves out its own tag and size field: 1000 frames give 4000 data bytes and a
    // RIFF size of 4036.
    const uint32_t data = static_cast<uint32_t>(dataBytes < maxDataBytes ? dataBytes : 0xFFFFFFFFu);
    const uint32_t riff = dataBytes < maxDataBytes ? data + headerBytes - 8 : 0xFFFFFFFFu;
    unsigned char header[headerBytes];
    unsigned char* at = header;
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i)
            *at++ = static_cast<unsigned char>(text[i]);
    };
    tag("RIFF");
    putLittle(at, riff, 4);
    tag("WAVE");
    tag("fmt ");
    putLittle(at, 16, 4);
    putLittle(at, 1, 2);  // PCM
    putLittle(at, 2, 2);  // stereo
    putLittle(at, static_cast<uint32_t>(rate_), 4);
    putLittle(at, static_cast<uint32_t>(rate_) * frameBytes, 4);
    putLittle(at, frameBytes, 2);
    putLittle(at, 16, 2);
    tag("data");
    putLittle(at, data, 4);
    return std::fwrite(header, 1, headerBytes, file_) == headerBytes;
}

// A second call, such as the destructor's after an explicit close, finds file_ null and just
// repeats the result.
bool WavWriter::close()
{
    if (!file_)
        return ok_;
    if (streaming_ && maxBytes_ != UINT64_MAX && dataBytes_ < maxBytes_) {
        // Fewer samples than the header promised: silence keeps it true.
        const unsigned char silence[4096] = {};
        // The count goes up by whole blocks, but the last write is cut to what is missing.
        for (; ok_ && dataBytes_ < maxBytes_; dataBytes_ += sizeof silence) {
            const size_t bytes = static_cast<size_t>(std::min<uint64_t>(sizeof silence, maxBytes_ - dataBytes_));
            ok_ = std::fwrite(silence, 1, bytes, file_) == bytes;
        }
    }
    if (!streaming_ && ok_ && !(std::fseek(file_, 0, SEEK_SET) == 0 && writeHeader(dataBytes_))) {
        out_.writeFailed();
        ok_ = false;
    }
    ok_ = out_.commit(ok_);
    file_ = nullptr;
    return ok_;
}

}  // namespace files
