// An output file that appears whole or not at all: written under a temporary name beside it and
// renamed over it once complete, so that no reader (a test, a file manager, a script waiting for
// it) ever sees half of it, and a failed or interrupted write leaves what was there before.
// The temporary name is made exclusively and unpredictably, never through a link, so that no
// other user can plant something there; the old file's permission bits carry over.
// A path that names something else than a plain file (a device, a pipe) is written in place: it
// is the reader. A symbolic link is followed (the file it names is replaced whole, the link
// stays) where the kernel's protected-links rule would follow it; else the write is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "files/leftover.h"

namespace files {

class WholeFile {
public:
    // Creates the temporary file, named path, random characters, then suffix; file() is null when
    // that fails or the path is refused.
    explicit WholeFile(const std::string& path, const std::string& suffix = ".part");
    // Without commit(): the temporary file is removed.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    std::FILE* file() const { return file_; }
    // The name written to until commit(): the temporary one, or the path itself when in place.
    const std::string& writtenPath() const;
    // Called right after a write to file() failed: cannotWrite() then says why.
    void writeFailed() const;
    // Closes the file and puts it in place when written stays true and all went well; else
    // removes it. True when the file is in place.
    bool commit(bool written = true);

private:
    std::string path_;
    std::string target_;  // path_, or the file its links lead to
    Leftover part_;       // none when written in place
    std::FILE* file_ = nullptr;
};

// The whole of bytes as the file at path.
bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t size);

// "cannot write PATH", with why when the last write of that path said (a refused link, a full
// disk, ...).
std::string cannotWrite(const std::string& path);

}  // namespace files
