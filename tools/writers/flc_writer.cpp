#include "flc_writer.h"

#include <stdexcept>

#include "byte_writer.h"
#include "flc_chunks.h"

namespace {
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
    std::vector<uint8_t> chunks = frames_;
    if (frameCount_ > 0) {
        const std::vector<uint8_t> ring = deltaFrame(lastPixels_, lastPalette_, firstPixels_, firstPalette_);
        chunks.insert(chunks.end(), ring.begin(), ring.end());
    }
    return flcFile(width_, height_, frameCount_, speed_, chunks);
}
