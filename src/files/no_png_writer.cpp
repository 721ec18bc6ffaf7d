// The browser build has no libpng: the page saves its screenshots itself, and velk-render for
// node writes frame lines and sound but no pictures.
#include "files/png_writer.h"

namespace files {

bool pngWritable() { return false; }

bool writeIndexedPng(const std::string&, int, int, const uint8_t*, const uint8_t*) { return false; }

bool writeRgbPng(const std::string&, int, int, const uint8_t*) { return false; }

}  // namespace files
