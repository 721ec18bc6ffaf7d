/*
 * Turns pixel arrays into 8-bit PNG files through libpng. The RGB and RGBA writers differ only in
 * colour type and bytes per pixel and share writePng; indexed pictures are expanded to RGB first.
 * Output goes through a WholeFile, so a plain file is replaced only once the picture is complete.
 */
#include "files/png_writer.h"

#include <cstdio>
#include <png.h>
#include <vector>

#include "files/whole_file.h"

namespace files {

namespace {

bool writePng(const std::string& path, int width, int height, const uint8_t* bytes, int colourType, int channels)
{
    WholeFile out(path);
    std::FILE* f = out.file();
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here, so a failing call below frees both structs and
    // returns false; out is then destroyed without a commit.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: at width 320 with 3 channels, row 2 starts at byte 1920.
    for (int y = 0; y < height; ++y)
        png_write_row(png, bytes + static_cast<size_t>(y) * width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.commit();
}

}  // namespace

bool pngWritable() { return true; }

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb)
{
    return writePng(path, width, height, rgb, PNG_COLOR_TYPE_RGB, 3);
}

bool writeRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba)
{
    return writePng(path, width, height, rgba, PNG_COLOR_TYPE_RGB_ALPHA, 4);
}

bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette)
{
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> rgb(count * 3);
    safety::expandRgb(pixels, palette, count, rgb.data());
    return writeRgbPng(path, width, height, rgb.data());
}

}  // namespace files
