#include "files/wav_writer.h"

namespace files {

namespace {

void putLittle(unsigned char*& at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *at++ = static_cast<unsigned char>(value >> (8 * i));
}

constexpr int headerBytes = 44;
// The RIFF sizes are 32-bit; a longer stream keeps its samples but the sizes stay at their limit.
constexpr uint64_t maxDataBytes = 0xFFFFFFFFu - headerBytes;

}  // namespace

WavWriter::WavWriter(const std::string& path, int rate)
    : out_(path), file_(out_.file()), rate_(rate), ok_(file_ != nullptr)
{
    if (file_) {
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
    for (size_t i = 0; i < 2 * frames;) {
        unsigned char* at = block;
        for (; i < 2 * frames && at < block + sizeof block; ++i)
            putLittle(at, static_cast<uint16_t>(samples[i]), 2);
        const size_t bytes = static_cast<size_t>(at - block);
        ok_ = ok_ && std::fwrite(block, 1, bytes, file_) == bytes;
        dataBytes_ += bytes;
    }
}

bool WavWriter::close()
{
    if (!file_)
        return ok_;
    const uint32_t data = static_cast<uint32_t>(dataBytes_ < maxDataBytes ? dataBytes_ : maxDataBytes);
    unsigned char header[headerBytes];
    unsigned char* at = header;
    auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i)
            *at++ = static_cast<unsigned char>(text[i]);
    };
    tag("RIFF");
    putLittle(at, data + headerBytes - 8, 4);
    tag("WAVE");
    tag("fmt ");
    putLittle(at, 16, 4);
    putLittle(at, 1, 2);  // PCM
    putLittle(at, 2, 2);  // stereo
    putLittle(at, static_cast<uint32_t>(rate_), 4);
    putLittle(at, static_cast<uint32_t>(rate_) * 4, 4);
    putLittle(at, 4, 2);
    putLittle(at, 16, 2);
    tag("data");
    putLittle(at, data, 4);
    ok_ = ok_ && std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, headerBytes, file_) == headerBytes;
    ok_ = out_.commit(ok_);
    file_ = nullptr;
    return ok_;
}

}  // namespace files
