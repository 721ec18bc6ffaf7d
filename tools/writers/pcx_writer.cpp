#include "pcx_writer.h"

#include <algorithm>

#include "byte_writer.h"
#include "safety/colour.h"

namespace {

constexpr size_t headerSize = 128;
constexpr int maxRun = 63;

// One stored line: runs never span lines, and a value with both top bits set always goes as a run.
void encodeLine(std::vector<uint8_t>& out, const uint8_t* line, int length)
{
    for (int x = 0; x < length;) {
        const uint8_t v = line[x];
        int run = 1;
        while (x + run < length && run < maxRun && line[x + run] == v)
            ++run;
        if (run > 1 || v >= 0xC0)
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(v);
        x += run;
    }
}

}  // namespace

std::vector<uint8_t> encodePcx(int width, int height, const std::vector<uint8_t>& pixels, const Palette& palette)
{
    using namespace writers;
    checkPicture(width, height, pixels.size());
    const int bytesPerLine = (width + 1) & ~1;

    std::vector<uint8_t> out;
    out.reserve(headerSize + 2 * static_cast<size_t>(bytesPerLine) * height + 769);  // a pixel takes 2 bytes at most
    putByte(out, 10);  // manufacturer
    putByte(out, 5);   // version with a 256-colour palette at the end
    putByte(out, 1);   // run-length encoding
    putByte(out, 8);   // bits per pixel
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, width - 1);
    putWord(out, height - 1);
    putWord(out, 72);  // equal resolutions: square pixels for readers that derive an aspect
    putWord(out, 72);
    out.resize(65, 0);  // 16-colour palette and reserved byte
    putByte(out, 1);    // one plane
    putWord(out, bytesPerLine);
    putWord(out, 1);  // colour palette
    putWord(out, width);
    putWord(out, height);
    out.resize(headerSize, 0);

    std::vector<uint8_t> line(bytesPerLine, 0);  // the pad byte of an odd width stays 0
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width;
        std::copy(row, row + width, line.begin());
        encodeLine(out, line.data(), bytesPerLine);
    }
    putByte(out, 0x0C);
    for (uint8_t v : palette)
        out.push_back(safety::widen(v));
    return out;
}
