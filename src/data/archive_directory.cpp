/*
 * Loads an archive's directory into a local copy, which replaces the caller's once all four tables
 * are complete, and turns an entry's stored offset and size into a range within the file. The
 * tables keep the values as stored, so a range for reading has to come from archiveEntryExtent.
 */
#include "data/archive_directory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t headerSize = 12;
constexpr int64_t infoSize = 16;
// This makes 64 bytes an entry: a directory of 3 entries needs 12 + 3 * 64 = 204 bytes. Being
// 64-bit, it keeps the product with a 32-bit count from overflowing.
constexpr int64_t bytesPerEntry = archiveNameSize + 4 + 4 + infoSize;

int32_t decodeInt32(const uint8_t* b)
{
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// One block read of a table of little-endian 32-bit values.
bool readInt32Table(std::FILE* stream, std::vector<int32_t>& table)
{
    std::vector<uint8_t> bytes(table.size() * 4);
    if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return false;
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = decodeInt32(&bytes[4 * i]);
    return true;
}

}  // namespace

std::string ArchiveDirectory::entryName(int i) const
{
    const char* name = &entryNames[static_cast<size_t>(i) * archiveNameSize];
    return std::string(name, strnlen(name, archiveNameSize));
}

int archiveReadDirectory(std::FILE* stream, ArchiveDirectory& directory)
{
    directory = {};
    uint8_t header[headerSize] = {};
    const size_t got = std::fread(header, 1, headerSize, stream);
    if (got < 4 || std::memcmp(header, "tAAt", 4) != 0)
        return -3;
    // A header that ends before byte 8 counts as listing no entries.
    const int32_t count = got >= 8 ? decodeInt32(header + 4) : 0;
    if (count == 0)
        return -4;
    // A directory the file cannot hold is refused before anything is allocated for it.
    const long fileSize = std::fseek(stream, 0, SEEK_END) == 0 ? std::ftell(stream) : -1;
    // If measuring failed, fileSize is -1 and the directory is refused here too. The seek returns
    // to the first table, as measuring left the stream at the end.
    if (count < 0 || got < headerSize || headerSize + bytesPerEntry * count > fileSize ||
        std::fseek(stream, headerSize, SEEK_SET) != 0)
        return -5;
    ArchiveDirectory read;
    read.entryCount = count;
    read.infoWord = decodeInt32(header + 8);
    read.entryNames.resize(static_cast<size_t>(count) * archiveNameSize);
    read.entrySizes.resize(count);
    read.entryOffsets.resize(count);
    read.entryInfo.resize(static_cast<size_t>(count) * infoSize);
    if (std::fread(read.entryNames.data(), 1, read.entryNames.size(), stream) != read.entryNames.size() ||
        !readInt32Table(stream, read.entrySizes) || !readInt32Table(stream, read.entryOffsets) ||
        std::fread(read.entryInfo.data(), 1, read.entryInfo.size(), stream) != read.entryInfo.size())
        return -5;
    directory = std::move(read);
    return 0;
}

ArchiveExtent archiveEntryExtent(const ArchiveDirectory& directory, int i, int64_t fileSize)
{
    // The INT32_MAX limit keeps base + length within an int32_t. Offset 900 and size 200 in a file
    // of 1000 bytes give length 100.
    const int64_t end = std::clamp<int64_t>(fileSize, 0, INT32_MAX);
    const int64_t offset = directory.entryOffsets[i];
    const int64_t size = directory.entrySizes[i];
    if (offset < 0 || offset > end || size < 0)
        return {static_cast<int32_t>(std::clamp<int64_t>(offset, 0, end)), 0};
    return {static_cast<int32_t>(offset), static_cast<int32_t>(std::min(size, end - offset))};
}
