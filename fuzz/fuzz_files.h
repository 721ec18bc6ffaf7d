// The readers take file names: each input becomes a file of this process's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the input to a short path under /tmp (short enough for the archive's 40-byte name),
// one path per suffix and process; the files are removed when the process ends.
const std::string& writeInput(const char* suffix, const uint8_t* data, size_t size);
// The same without a suffix.
const std::string& writeInput(const uint8_t* data, size_t size);
