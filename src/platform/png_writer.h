// PNG files of pictures: indexed frames through a palette, or RGB images.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// pixels: width * height palette indices; palette: 768 bytes of 6-bit components.
// Returns false when the file cannot be written.
bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* palette);
// rgb: width * height pixels of 3 bytes, rows top to bottom.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);

// 6-bit colour component widened to 8 bits (63 -> 255).
constexpr uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); }

}  // namespace platform
