// The directory of an archive file: header and the four tables, as stored.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int archiveNameSize = 40;

struct ArchiveDirectory {
    int32_t entryCount = 0;  // 0: no directory
    int32_t infoWord = 0;
    std::vector<char> entryNames;  // entryCount x 40 bytes
    std::vector<int32_t> entrySizes;
    std::vector<int32_t> entryOffsets;
    std::vector<uint8_t> entryInfo;  // entryCount x 16 bytes

    // Entry i's name up to its terminator (all 40 bytes when it has none).
    std::string entryName(int i) const;
};

// Reads the header and the directory from the start of stream. 0 on success, else archiveOpen's
// codes: -3 bad magic, -4 entry count 0 (or missing), -5 a count below 0 or a directory larger
// than the file; directory is left empty on failure.
int archiveReadDirectory(std::FILE* stream, ArchiveDirectory& directory);

// Where entry i's bytes lie in an archive file of fileSize bytes, cut to what the file holds:
// an offset outside the file or a negative size gives an empty entry, a size reaching past the
// end of the file is cut there.
struct ArchiveExtent {
    int32_t base;
    int32_t length;
};
ArchiveExtent archiveEntryExtent(const ArchiveDirectory& directory, int i, int64_t fileSize);
