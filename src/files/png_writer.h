// PNG files of pictures: indexed frames through a palette, or RGB and RGBA images.
#pragma once

#include <cstdint>
#include <string>

#include "safety/colour.h"

namespace files {

// Whether this build writes PNG files at all (the browser build has no libpng).
bool pngWritable();

// pixels: width * height palette indices; palette: 768 bytes of 6-bit components.
// Returns false when the file cannot be written.
bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette);
// rgb: width * height pixels of 3 bytes, rows top to bottom.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);
// rgba: width * height pixels of 4 bytes (alpha last), rows top to bottom.
bool writeRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace files
