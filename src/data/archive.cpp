#include "data/archive.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int nameSize = 40;

struct Archive {
    char fileName[nameSize];
    int32_t entryCount;
    int32_t infoWord;
    std::vector<char> entryNames;
    std::vector<int32_t> entrySizes;
    std::vector<int32_t> entryOffsets;
    std::vector<uint8_t> entryInfo;
};

Archive archive;
bool archiveReady = false;

void ensureReady()
{
    if (!archiveReady)
        archiveInit();
}

void clearArchive()
{
    archive.entryCount = 0;
    archive.infoWord = 0;
    archive.entryNames = {};
    archive.entrySizes = {};
    archive.entryOffsets = {};
    archive.entryInfo = {};
    std::memset(archive.fileName, 0, nameSize);
}

bool readInt32(std::FILE* f, int32_t& value)
{
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4)
        return false;
    value = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

bool readInt32Table(std::FILE* f, std::vector<int32_t>& table)
{
    for (int32_t& value : table)
        if (!readInt32(f, value))
            return false;
    return true;
}

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const char* stored, const char* name)
{
    const size_t length = strnlen(stored, nameSize);
    if (length == nameSize || std::strlen(name) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (foldCase(stored[i]) != foldCase(name[i]))
            return false;
    return true;
}

// Moves the stream to an absolute offset; false if the stream refuses.
bool moveStream(ArchiveFile* file, int32_t offset) { return std::fseek(file->stream, offset, SEEK_SET) == 0; }

}  // namespace

void archiveInit()
{
    archiveReady = true;
    archive.entryCount = 0;
    std::memset(archive.fileName, 0, nameSize);
}

int archiveOpen(const char* name)
{
    ensureReady();
    if (archive.entryCount != 0)
        return -1;
    if (std::strlen(name) >= nameSize)
        return -2;
    std::strncpy(archive.fileName, name, nameSize);
    std::FILE* f = std::fopen(name, "rb");
    if (!f) {
        clearArchive();
        return -2;
    }
    auto fail = [&](int code) {
        std::fclose(f);
        clearArchive();
        return code;
    };
    char magic[4];
    if (std::fread(magic, 1, 4, f) != 4 || std::memcmp(magic, "tAAt", 4) != 0)
        return fail(-3);
    int32_t count = 0;
    if (!readInt32(f, count) || count == 0)
        return fail(-4);
    int32_t info = 0;
    // A directory that cannot fit in the file is refused like one that cannot be allocated.
    const long size = streamLength(f);
    if (!readInt32(f, info) || count < 0 || 12 + 64 * static_cast<int64_t>(count) > size)
        return fail(-5);
    archive.entryNames.resize(static_cast<size_t>(count) * nameSize);
    archive.entrySizes.resize(count);
    archive.entryOffsets.resize(count);
    archive.entryInfo.resize(static_cast<size_t>(count) * 16);
    if (std::fread(archive.entryNames.data(), 1, archive.entryNames.size(), f) != archive.entryNames.size() ||
        !readInt32Table(f, archive.entrySizes) || !readInt32Table(f, archive.entryOffsets) ||
        std::fread(archive.entryInfo.data(), 1, archive.entryInfo.size(), f) != archive.entryInfo.size())
        return fail(-5);
    archive.entryCount = count;
    archive.infoWord = info;
    std::fclose(f);
    return 0;
}

void archiveClose(int number)
{
    if (number != 0 || archive.entryCount == 0)
        return;
    clearArchive();
}

ArchiveFile* archiveFileOpen(const char* name)
{
    ensureReady();
    auto file = std::make_unique<ArchiveFile>();
    int match = -1;
    for (int i = 0; i < archive.entryCount; ++i)
        if (sameName(&archive.entryNames[static_cast<size_t>(i) * nameSize], name))
            match = i;
    if (match >= 0) {
        file->length = archive.entrySizes[match];
        file->base = archive.entryOffsets[match];
        // An entry that does not lie inside the archive file opens as an empty one at its start.
        file->stream = std::fopen(archive.fileName, "rb");
        if (!file->stream)
            return nullptr;
        const long size = streamLength(file->stream);
        if (file->base < 0 || file->base > size || file->length < 0 ||
            static_cast<int64_t>(file->base) + file->length > size) {
            file->base = 0;
            file->length = 0;
        }
        file->position = file->base;
        if (!moveStream(file.get(), file->base)) {
            std::fclose(file->stream);
            return nullptr;
        }
        return file.release();
    }
    file->stream = std::fopen(name, "rb");
    if (!file->stream)
        return nullptr;
    const long length = streamLength(file->stream);
    // Entries are addressed with signed 32-bit offsets; a larger file is read up to that limit.
    file->length = length < 0 ? 0 : length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
    file->base = 0;
    file->position = 0;
    return file.release();
}

size_t archiveFileRead(void* buffer, size_t size, size_t count, ArchiveFile* file)
{
    const int64_t left = static_cast<int64_t>(file->base) + file->length - file->position;
    if (size == 0)
        return 0;
    if (left < 0)
        return 0;
    if (static_cast<uint64_t>(left) / size < count) {
        count = static_cast<uint64_t>(left) / size;
        if (count == 0)
            return 0;
    } else if (count == 0) {
        return 0;
    }
    std::fread(buffer, size, count, file->stream);
    file->position += static_cast<int32_t>(size * count);
    // Keep the stream where the handle says it is, even after a short read of the stream.
    moveStream(file, file->position);
    return count;
}

int archiveFileSeek(ArchiveFile* file, int32_t offset, int mode)
{
    const int32_t saved = file->position;
    int64_t target = saved;
    switch (mode) {
    case 0: target = static_cast<int64_t>(file->base) + offset; break;
    case 1: target = static_cast<int64_t>(saved) + offset; break;
    case 2: target = static_cast<int64_t>(file->base) + file->length + offset; break;
    default: return 0;
    }
    if (target < file->base || target > static_cast<int64_t>(file->base) + file->length)
        return -1;
    file->position = static_cast<int32_t>(target);
    moveStream(file, file->position);
    return 0;
}

int archiveFileClose(ArchiveFile* file)
{
    std::fclose(file->stream);
    delete file;
    return 0;
}

bool archiveFileExists(const char* name)
{
    ensureReady();
    ArchiveFile* file = archiveFileOpen(name);
    if (!file)
        return false;
    archiveFileClose(file);
    return true;
}

long streamLength(std::FILE* stream)
{
    const long saved = std::ftell(stream);
    std::fseek(stream, 0, SEEK_END);
    const long length = std::ftell(stream);
    std::fseek(stream, saved, SEEK_SET);
    return length;
}
