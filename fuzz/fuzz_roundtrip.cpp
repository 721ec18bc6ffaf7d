// Our writers against our readers: any picture or animation the writers accept must decode to
// exactly its pixels and palettes. The input chooses the kind, the sides and the contents.
#include <cstring>
#include <vector>

#include "anim/flc.h"
#include "data/pcx.h"
#include "flc_writer.h"
#include "fuzz_files.h"
#include "pcx_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Whether the n bytes at a and b are the same, eight at a time: memcmp would go through the
// fuzzer's hook, which walks every byte of buffers that match, many times the comparison.
bool sameBytes(const uint8_t* a, const uint8_t* b, size_t n)
{
    uint64_t difference = 0;
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        difference |= x ^ y;
    }
    for (; k < n; ++k)
        difference |= a[k] ^ b[k];
    return difference == 0;
}

// The input's bytes from offset on, repeated to fill count bytes (zeros when there are none).
Bytes cycled(const uint8_t* data, size_t size, size_t offset, size_t count)
{
    Bytes out(count, 0);
    if (size > offset)
        for (size_t i = 0, from = offset; i < count; ++i, from = from + 1 < size ? from + 1 : offset)
            out[i] = data[from];
    return out;
}

// The frame after previous: in the lines and columns that pick chooses, bytes taken from the
// input's contents (from offset 8, three apart, starting at k) and marked with k.
Bytes changedFrame(const Bytes& previous, int width, int height, const uint8_t* data, size_t size, int k, uint8_t pick)
{
    Bytes next = previous;
    const size_t contents = size - 8;
    const int lineStep = 1 + pick % 4, columnStep = 1 + pick / 4 % 8, columnsChanged = 1 + pick / 32;
    size_t from = static_cast<size_t>(k) % contents;  // (3i + k) mod contents for pixel i, kept as i goes
    for (int y = 0; y < height; ++y)
        for (int x = 0, column = 0; x < width; ++x, column = column + 1 < columnStep ? column + 1 : 0) {
            if ((y + k) % lineStep == 0 && column < columnsChanged)
                next[static_cast<size_t>(y) * width + x] = data[8 + from] ^ static_cast<uint8_t>(k);
            for (from += 3; from >= contents;)
                from -= contents;
        }
    return next;
}

// The 768 colour bytes from rotation on, wrapping round, as 6-bit values.
Palette paletteFrom(const Bytes& colours, int rotation)
{
    Palette palette{};
    for (size_t k = 0, from = rotation % colours.size(); k < palette.size(); ++k, from = from + 1 < colours.size() ? from + 1 : 0)
        palette[k] = colours[from] & 63;
    return palette;
}

void pictureRoundTrip(int width, int height, const Bytes& pixels, const Palette& palette)
{
    const Bytes file = encodePcx(width, height, pixels, palette);
    const std::string& path = writeInput(".pcx", file.data(), file.size());
    const int stride = (width + 1) & ~1;  // stored lines are padded to an even length
    Bytes lines(static_cast<size_t>(stride) * height, 0xEE);
    pcxLoadPixels(lines.data(), path.c_str(), static_cast<uint32_t>(lines.size()));
    for (int y = 0; y < height; ++y)
        check(sameBytes(&lines[static_cast<size_t>(y) * stride], &pixels[static_cast<size_t>(y) * width], width));
    Palette read{};
    pcxReadPalette(read, path.c_str());
    check(sameBytes(read.data(), palette.data(), palette.size()));
}

void animationRoundTrip(int width, int height, const std::vector<Bytes>& frames, const std::vector<Palette>& palettes)
{
    FlcWriter writer(width, height, 40);
    for (size_t k = 0; k < frames.size(); ++k)
        writer.addFrame(frames[k], palettes[k]);
    const Bytes file = writer.finish();
    const std::string& path = writeInput(".flc", file.data(), file.size());
    FlcAnimation* animation = flcOpen(path.c_str());
    check(animation != nullptr);
    // Every frame, then frame 0 again over the last picture.
    for (size_t call = 0; call < frames.size() + 1; ++call) {
        const size_t k = call % frames.size();
        check(animation->currentFrame == static_cast<int32_t>(k));
        flcNextFrame(animation);
        check(sameBytes(animation->pixels, frames[k].data(), frames[k].size()));
        check(sameBytes(animation->palette->data(), palettes[k].data(), palettes[k].size()));
    }
    flcClose(animation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)  // a header of 8 bytes and at least one byte of contents
        return 0;
    // Widths past 255 make the deltas bridge long skips, a few lines of them are enough; narrow
    // pictures get more lines for the line skips. Every pixel costs the writers' search for the
    // smallest chunk, so pictures stay small: at most 2,100 pixels, a few hundred on average.
    const int width = 1 + (data[1] | data[2] << 8) % 700;
    const int height = 1 + data[3] % (width > 64 ? 3 : 12);
    const size_t count = static_cast<size_t>(width) * height;
    const Bytes colours = cycled(data, size, 8, 768);
    if (data[0] & 1) {
        pictureRoundTrip(width, height, cycled(data, size, 8, count), paletteFrom(colours, 0));
        return 0;
    }
    // Each frame changes the one before it in a band of lines and columns picked by the input.
    const int frameCount = 1 + data[4] % 5;
    std::vector<Bytes> frames;
    std::vector<Palette> palettes;
    frames.reserve(frameCount);
    palettes.reserve(frameCount);
    frames.push_back(cycled(data, size, 8, count));
    palettes.push_back(paletteFrom(colours, 0));
    for (int k = 1; k < frameCount; ++k) {
        frames.push_back(changedFrame(frames.back(), width, height, data, size, k, data[(5 + k) % size]));
        palettes.push_back(paletteFrom(colours, (data[5] >> k & 1) * k * 5));
    }
    animationRoundTrip(width, height, frames, palettes);
    return 0;
}
