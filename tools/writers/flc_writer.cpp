#include "flc_writer.h"

#include <stdexcept>

#include "byte_writer.h"
#include "flc_chunks.h"

namespace {
constexpr size_t headerSize = 128;
constexpr int maxSide = 32640;  // a byte-run line of plain 128-byte literals still fits 255 packets
}  // namespace

FlcWriter::FlcWriter(int width, int height, int millisecondsPerFrame)
    : width_(width), height_(height), speed_(millisecondsPerFrame)
{
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        throw std::invalid_argument("animation sides must be 1..32640");
}

void FlcWriter::addFrame(const std::vector<uint8_t>& pixels, const Palette& palette)
{
    using namespace writers;
    checkPicture(width_, height_, pixels.size());
    if (frameCount_ == 0) {
        frames_ = flcFrameChunk({flcColor256Chunk(nullptr, palette), flcByteRunChunk(width_, height_, pixels.data())});
        firstPixels_ = pixels;
        firstPalette_ = palette;
    } else {
        if (frameCount_ == 1)
            secondFrameOffset_ = headerSize + frames_.size();
        const std::vector<uint8_t> frame = deltaFrame(lastPixels_, lastPalette_, pixels, palette);
        frames_.insert(frames_.end(), frame.begin(), frame.end());
    }
    lastPixels_ = pixels;
    lastPalette_ = palette;
    ++frameCount_;
}

std::vector<uint8_t> FlcWriter::deltaFrame(const std::vector<uint8_t>& fromPixels, const Palette& fromPalette,
                                           const std::vector<uint8_t>& pixels, const Palette& palette) const
{
    using namespace writers;
    std::vector<std::vector<uint8_t>> chunks;
    if (std::vector<uint8_t> colours = flcColor256Chunk(&fromPalette, palette); !colours.empty())
        chunks.push_back(std::move(colours));
    if (fromPixels != pixels) {
        std::vector<uint8_t> best = flcByteRunChunk(width_, height_, pixels.data());
        for (auto delta : {flcDeltaFlcChunk(width_, height_, fromPixels.data(), pixels.data()),
                           flcDeltaFliChunk(width_, height_, fromPixels.data(), pixels.data())})
            if (delta && delta->size() < best.size())
                best = std::move(*delta);
        chunks.push_back(std::move(best));
    }
    return flcFrameChunk(chunks);
}

std::vector<uint8_t> FlcWriter::finish()
{
    using namespace writers;
    std::vector<uint8_t> out;
    putLong(out, 0);  // size, set below
    putWord(out, 0xAF12);
    putWord(out, frameCount_);
    putWord(out, width_);
    putWord(out, height_);
    putWord(out, 8);  // depth
    putWord(out, 3);  // flags: ring frame written, header complete
    putLong(out, speed_);
    out.resize(38, 0);  // reserved, dates and serial numbers
    putWord(out, 1);    // aspect 1:1
    putWord(out, 1);
    out.resize(80, 0);
    putLong(out, frameCount_ > 0 ? static_cast<int64_t>(headerSize) : 0);
    out.resize(headerSize, 0);
    out.insert(out.end(), frames_.begin(), frames_.end());
    if (frameCount_ > 0) {
        // After the ring frame players continue at frame 2, which for a single frame is the ring itself.
        patchLong(out, 84, static_cast<int64_t>(frameCount_ > 1 ? secondFrameOffset_ : out.size()));
        const std::vector<uint8_t> ring = deltaFrame(lastPixels_, lastPalette_, firstPixels_, firstPalette_);
        out.insert(out.end(), ring.begin(), ring.end());
    }
    patchLong(out, 0, static_cast<int64_t>(out.size()));
    return out;
}
