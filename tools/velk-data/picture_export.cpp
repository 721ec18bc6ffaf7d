#include "picture_export.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "anim/flc.h"
#include "commands.h"
#include "data/pcx.h"
#include "files/png_writer.h"

namespace {

constexpr int64_t maxPixels = 64 << 20;

int word(const uint8_t* p) { return p[0] | p[1] << 8; }

bool exportPcx(const std::string& path, const uint8_t* header)
{
    const int width = word(header + 8) - word(header + 4) + 1;
    const int height = word(header + 10) - word(header + 6) + 1;
    const int bytesPerLine = word(header + 66);
    if (width <= 0 || height <= 0 || bytesPerLine < width || static_cast<int64_t>(bytesPerLine) * height > maxPixels)
        return failed(path + ": picture size out of range");
    // The decoder yields the stored lines back to back; each is cut to the picture's width.
    std::vector<uint8_t> lines(static_cast<size_t>(bytesPerLine) * height, 0);
    pcxLoadPixels(lines.data(), path.c_str(), static_cast<uint32_t>(lines.size()));
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(&lines[static_cast<size_t>(y) * bytesPerLine], width, &pixels[static_cast<size_t>(y) * width]);
    Palette palette{};
    pcxReadPalette(palette, path.c_str());
    if (!files::writeIndexedPng(path + ".png", width, height, pixels.data(), palette.data()))
        return failed(path + ".png: cannot write");
    return true;
}

bool exportFlc(const std::string& path)
{
    std::unique_ptr<FlcAnimation, decltype(&flcClose)> animation(flcOpen(path.c_str()), flcClose);
    if (!animation)
        return failed(path + ": animation size out of range");
    for (int frame = 0; frame < animation->frameTotal; ++frame) {
        flcNextFrame(animation.get());
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%04d.png", frame);
        if (!files::writeIndexedPng(path + suffix, animation->width, animation->height, animation->pixels,
                                       animation->palette->data()))
            return failed(path + suffix + ": cannot write");
    }
    return true;
}

}  // namespace

bool exportPng(const std::filesystem::path& file)
{
    uint8_t header[128] = {};
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
    const int flcMagic = word(header + 4);
    if (flcMagic == 0xAF12 || flcMagic == 0xAF11)
        return exportFlc(file.string());
    if (header[0] != 10 || header[2] != 1)
        return true;
    if (header[3] == 8 && header[65] == 1)
        return exportPcx(file.string(), header);
    // Other PCX kinds (1 or 4 bits per pixel, 16 colours in planes, 24 bits in three planes) the
    // show's reader takes for 256-colour bytes all the same; they get no PNG, but a word. The
    // entry itself was extracted: that is no failure.
    std::fprintf(stderr, "velk-data: %s: no PNG: a PCX of %d bit%s per pixel in %d plane%s; only 256-colour pictures "
                 "(8 bits, 1 plane) are converted\n", file.string().c_str(), header[3], header[3] == 1 ? "" : "s",
                 header[65], header[65] == 1 ? "" : "s");
    return true;
}
