// An output file that appears whole or not at all: written under a temporary name beside it and
// renamed over it once complete, so that no reader (a test, a file manager, a script waiting for
// it) ever sees half of it, and a failed or interrupted write leaves what was there before.
// A path that names something else than a plain file (a device, a pipe, a symbolic link) is
// written in place: it is the reader, or points to one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace files {

class WholeFile {
public:
    // Creates the temporary file; file() is null when that fails.
    explicit WholeFile(const std::string& path);
    // Without commit(): the temporary file is removed.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    std::FILE* file() const { return file_; }
    // Closes the file and puts it in place when written stays true and all went well; else
    // removes it. True when the file is in place.
    bool commit(bool written = true);

private:
    std::string path_;
    std::string part_;  // empty when written in place
    std::FILE* file_ = nullptr;
};

// The whole of bytes as the file at path.
bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t size);

}  // namespace files
