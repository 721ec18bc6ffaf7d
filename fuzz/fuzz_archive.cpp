// The archive directory and every entry's handle operations on a hostile archive.
#include <algorithm>

#include "data/archive.h"
#include "fuzz_files.h"

namespace {

// Reads, seeks and byte operations all over the entry, from its start and from its end.
void exercise(ArchiveFile* file)
{
    uint8_t block[4096];
    const int32_t length = archiveFileLength(file);
    for (size_t size : {1, 3, 768, 4096})
        while (archiveFileRead(block, size, 1 + 4096 / size / 2, file) > 0) {
        }
    for (int32_t offset : {-769, -768, -1, 0, 1, 127, 128}) {
        for (int mode = 0; mode <= 3; ++mode) {  // 3 stands for every mode seeking does not know
            archiveFileSeek(file, offset, mode);
            archiveFileGetByte(file);
            archiveFileEof(file);
            archiveFileError(file);
        }
        int32_t position = offset;
        archiveFileSetPos(file, &position);
        archiveFileGetPos(file, &position);
        position = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(length) + offset, INT32_MIN, INT32_MAX));
        archiveFileSetPos(file, &position);
        archiveFileRead(block, 1, sizeof block, file);
    }
    archiveFileTell(file);
    archiveFileBase(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeInput(".dat", data, size);
    const int number = archiveOpen(path.c_str());
    // Every entry name that could be stored: take them from the directory bytes themselves.
    for (size_t at = 12; number == 0 && at + 40 <= size && at < 12 + 40 * 16; at += 40) {
        char name[41] = {};
        for (int k = 0; k < 40; ++k)
            name[k] = static_cast<char>(data[at + k]);
        if (ArchiveFile* file = archiveFileOpen(name)) {
            exercise(file);
            archiveFileClose(file);
        }
    }
    archiveFileExists("x");
    archiveClose(number);
    return 0;
}
