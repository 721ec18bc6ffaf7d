// The readers take file names: each input becomes a file of this process's own, in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Puts the input into an in-memory file and returns a path that opens it (/proc/self/fd/N,
// short enough for the archive's 40-byte name): one file per suffix and process, rewritten for
// every input, gone with the process. No disk is touched, so a run costs what the decoding costs.
const std::string& writeInput(const char* suffix, const uint8_t* data, size_t size);
