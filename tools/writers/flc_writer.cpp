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
        // Room for this frame and a few deltas, so that the chunks mostly grow in place.
        frames_.reserve(2 * pixels.size() + 1024);
        trial_.reserve(pixels.size() + 256);
        const size_t start = flcBeginFrame(frames_);
        flcColor256Chunk(frames_, nullptr, palette);
        flcByteRunChunk(frames_, width_, height_, pixels.data());
        flcEndFrame(frames_, start, 2);
        firstPixels_ = pixels;
        firstPalette_ = palette;
    } else {
        addDeltaFrame(lastPixels_, lastPalette_, pixels, palette);
    }
    lastPixels_ = pixels;
    lastPalette_ = palette;
    ++frameCount_;
}

void FlcWriter::addDeltaFrame(const std::vector<uint8_t>& fromPixels, const Palette& fromPalette,
                              const std::vector<uint8_t>& pixels, const Palette& palette)
{
    using namespace writers;
    const size_t start = flcBeginFrame(frames_);
    int chunks = flcColor256Chunk(frames_, &fromPalette, palette) ? 1 : 0;
    if (fromPixels != pixels) {
        // The smallest of the full picture and the deltas, the first of them on a tie.
        const size_t chosen = frames_.size();
        flcByteRunChunk(frames_, width_, height_, pixels.data());
        for (auto encode : {flcDeltaFlcChunk, flcDeltaFliChunk}) {
            trial_.clear();
            if (encode(trial_, width_, height_, fromPixels.data(), pixels.data()) && trial_.size() < frames_.size() - chosen) {
                frames_.resize(chosen);
                frames_.insert(frames_.end(), trial_.begin(), trial_.end());
            }
        }
        ++chunks;
    }
    flcEndFrame(frames_, start, chunks);
}

std::vector<uint8_t> FlcWriter::finish()
{
    const size_t framesEnd = frames_.size();
    if (frameCount_ > 0)
        addDeltaFrame(lastPixels_, lastPalette_, firstPixels_, firstPalette_);  // the ring frame
    std::vector<uint8_t> file = writers::flcFile(width_, height_, frameCount_, speed_, frames_);
    frames_.resize(framesEnd);  // frames may still be added
    return file;
}
