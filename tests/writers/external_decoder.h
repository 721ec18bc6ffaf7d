// Test files: fixture files, and ffmpeg or ImageMagick decoding them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"

namespace testing_support {

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);
// Writes bytes to a file of the running test case's own in the temporary folder; returns its path.
std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes);

// Palette indices as 8-bit RGB, each 6-bit component widened as the writers store it.
std::vector<uint8_t> rgbOf(const uint8_t* pixels, size_t count, const Palette& palette);
std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& pixels, const Palette& palette);

bool haveProgram(const std::string& name);
// Every frame, RGB 8 bits per component, back to back; none when the program fails.
std::optional<std::vector<uint8_t>> ffmpegRgb(const std::string& path);
std::optional<std::vector<uint8_t>> imageMagickRgb(const std::string& path);

}  // namespace testing_support
