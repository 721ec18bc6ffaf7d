// Runs ffmpeg or ImageMagick on a file and returns the decoded RGB bytes, for round-trip tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

bool haveProgram(const std::string& name);
// Writes bytes to a file of the running test case's own in the temporary folder; returns its path.
std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes);
// Every frame, RGB 8 bits per component, back to back; none when the program fails.
std::optional<std::vector<uint8_t>> ffmpegRgb(const std::string& path);
std::optional<std::vector<uint8_t>> imageMagickRgb(const std::string& path);

}  // namespace testing_support
