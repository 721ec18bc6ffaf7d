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

// The input's bytes from offset on, repeated to fill count bytes (zeros when there are none).
Bytes cycled(const uint8_t* data, size_t size, size_t offset, size_t count)
{
    Bytes out(count, 0);
    if (size > offset)
        for (size_t i = 0; i < count; ++i)
            out[i] = data[offset + i % (size - offset)];
    return out;
}

Palette paletteFrom(const Bytes& bytes, int rotation)
{
    Palette palette{};
    for (size_t k = 0; k < palette.size(); ++k)
        palette[k] = bytes[(k + rotation) % bytes.size()] & 63;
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
        check(std::memcmp(&lines[static_cast<size_t>(y) * stride], &pixels[static_cast<size_t>(y) * width], width) == 0);
    Palette read{};
    pcxReadPalette(read, path.c_str());
    check(read == palette);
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
    for (size_t call = 0; call < 2 * frames.size() + 1; ++call) {
        const size_t k = call % frames.size();
        check(animation->currentFrame == static_cast<int32_t>(k));
        flcNextFrame(animation);
        check(std::memcmp(animation->pixels, frames[k].data(), frames[k].size()) == 0);
        check(*animation->palette == palettes[k]);
    }
    flcClose(animation);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)  // a header of 8 bytes and at least one byte of contents
        return 0;
    // Widths past 255 make the deltas bridge long skips; heights stay small to keep inputs fast.
    const int width = 1 + (data[1] | data[2] << 8) % 700;
    const int height = 1 + data[3] % 12;
    const size_t count = static_cast<size_t>(width) * height;
    const Bytes colours = cycled(data, size, 8, 768);
    if (data[0] & 1) {
        pictureRoundTrip(width, height, cycled(data, size, 8, count), paletteFrom(colours, 0));
        return 0;
    }
    // Each frame changes the one before it in a band of lines and columns picked by the input.
    const int frameCount = 1 + data[4] % 5;
    std::vector<Bytes> frames{cycled(data, size, 8, count)};
    std::vector<Palette> palettes{paletteFrom(colours, 0)};
    for (int k = 1; k < frameCount; ++k) {
        Bytes next = frames.back();
        const uint8_t pick = data[(5 + k) % size];
        for (size_t i = 0; i < count; ++i)
            if ((i / width + k) % (1 + pick % 4) == 0 && (i % width) % (1 + pick / 4 % 8) < 1 + pick / 32)
                next[i] = data[8 + (i * 3 + k) % (size - 8)] ^ static_cast<uint8_t>(k);
        frames.push_back(next);
        palettes.push_back(paletteFrom(colours, (data[5] >> k & 1) * k * 5));
    }
    animationRoundTrip(width, height, frames, palettes);
    return 0;
}
