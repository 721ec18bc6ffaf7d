#include "data/archive.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "data/archive_directory.h"
#include "data/data_notes.h"

namespace {

// The one open archive: its path and its directory (entryCount 0 when none is open). The path
// has no length limit: the installed data may lie anywhere.
struct Archive {
    std::string fileName;
    ArchiveDirectory directory;
};

Archive archive;
bool archiveReady = false;

void clearArchive()
{
    archive.directory = {};
    archive.fileName.clear();
}

char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Same length, equal bytes once A-Z are folded to a-z. A stored name without its terminator
// within the 40 bytes matches nothing.
bool sameName(const char* stored, const char* name)
{
    const size_t length = strnlen(stored, archiveNameSize);
    if (length == archiveNameSize || std::strlen(name) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (foldCase(stored[i]) != foldCase(name[i]))
            return false;
    return true;
}

int32_t entryEnd(const ArchiveFile* file) { return file->base + file->length; }

void moveStream(ArchiveFile* file) { std::fseek(file->stream, file->position, SEEK_SET); }

// Opens name for reading in byte mode. A name the stream cannot read from (a folder, which the C
// library opens all the same) counts as a file that cannot be opened.
std::FILE* openReadable(const char* name)
{
    std::FILE* stream = std::fopen(name, "rb");
    if (!stream)
        return nullptr;
    std::setvbuf(stream, nullptr, _IONBF, 0);
    if (std::fgetc(stream) == EOF && std::ferror(stream)) {
        std::fclose(stream);
        return nullptr;
    }
    std::rewind(stream);
    return stream;
}

// A handle on name's stream; the rest of the handle is the caller's to set.
std::unique_ptr<ArchiveFile> openStream(const char* name)
{
    std::FILE* stream = openReadable(name);
    if (!stream)
        return nullptr;
    return std::make_unique<ArchiveFile>(ArchiveFile{stream, 0, 0, 0});
}

}  // namespace

void archiveInit()
{
    archiveReady = true;
    archive.directory.entryCount = 0;
    archive.fileName.clear();
}

void archiveEnsureReady()
{
    if (!archiveReady)
        archiveInit();
}

int archiveOpen(const char* name)
{
    archiveEnsureReady();
    if (archive.directory.entryCount != 0)
        return -1;
    archive.fileName = name;
    std::FILE* stream = openReadable(name);
    if (!stream) {
        clearArchive();
        return -2;
    }
    const int result = archiveReadDirectory(stream, archive.directory);
    std::fclose(stream);
    if (result != 0)
        clearArchive();
    return result;
}

void archiveClose(int number)
{
    if (number != 0 || archive.directory.entryCount == 0)
        return;
    clearArchive();
}

ArchiveFile* archiveFileOpen(const char* name)
{
    const ArchiveDirectory& directory = archive.directory;
    int match = -1;
    for (int i = 0; i < directory.entryCount; ++i)
        if (sameName(&directory.entryNames[static_cast<size_t>(i) * archiveNameSize], name))
            match = i;
    if (match >= 0) {
        std::unique_ptr<ArchiveFile> file = openStream(archive.fileName.c_str());
        if (!file)
            return nullptr;
        // The entry is cut to what the archive file holds, so that no read leaves it.
        const ArchiveExtent extent = archiveEntryExtent(directory, match, streamLength(file->stream));
        if (extent.length != directory.entrySizes[static_cast<size_t>(match)])
            noteDamaged(name, "the archive holds " + std::to_string(extent.length) + " of its " +
                                  std::to_string(directory.entrySizes[static_cast<size_t>(match)]) + " bytes");
        file->length = extent.length;
        file->base = extent.base;
        file->position = extent.base;
        moveStream(file.get());
        return file.release();
    }
    std::unique_ptr<ArchiveFile> file = openStream(name);
    if (!file)
        return nullptr;
    // Positions are signed 32-bit: a larger plain file is read up to that limit.
    file->length = static_cast<int32_t>(std::clamp<long>(streamLength(file->stream), 0, INT32_MAX));
    return file.release();
}

size_t archiveFileRead(void* buffer, size_t size, size_t count, ArchiveFile* file)
{
    if (size == 0)  // items of no bytes: all of them are there
        return count;
    const size_t left = static_cast<size_t>(entryEnd(file) - file->position);
    if (left / size < count)
        count = left / size;
    if (count == 0)
        return 0;
    const size_t bytes = size * count;
    const size_t got = std::fread(buffer, 1, bytes, file->stream);
    file->position += static_cast<int32_t>(bytes);
    if (got < bytes) {
        // The file shrank under the handle: no indeterminate bytes for the caller, and the stream
        // back where the handle says it is.
        std::memset(static_cast<uint8_t*>(buffer) + got, 0, bytes - got);
        moveStream(file);
    }
    return count;
}

int archiveFileSeek(ArchiveFile* file, int32_t offset, int mode)
{
    int64_t target = 0;
    switch (mode) {
    case 0: target = static_cast<int64_t>(file->base) + offset; break;
    case 1: target = static_cast<int64_t>(file->position) + offset; break;
    case 2: target = static_cast<int64_t>(entryEnd(file)) + offset; break;
    default: return 0;
    }
    if (target < file->base || target > entryEnd(file))
        return -1;
    file->position = static_cast<int32_t>(target);
    moveStream(file);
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
    archiveEnsureReady();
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

int archiveFileEof(ArchiveFile* file)
{
    return file->position >= entryEnd(file) || std::feof(file->stream) ? -1 : 0;
}

int archiveFileError(ArchiveFile* file)
{
    return file->position >= entryEnd(file) || std::ferror(file->stream) ? -1 : 0;
}

int archiveFileGetByte(ArchiveFile* file)
{
    if (file->position >= entryEnd(file))
        return -1;
    ++file->position;
    const int c = std::fgetc(file->stream);
    if (c == EOF)
        moveStream(file);  // keep the stream in step with position
    return c;
}

int32_t archiveFileGetPos(ArchiveFile* file, int32_t* out)
{
    *out = file->position - file->base;
    return *out;
}

int archiveFileSetPos(ArchiveFile* file, const int32_t* in)
{
    const int32_t p = *in;
    if (p < 0 || p >= file->length)
        return -1;
    file->position = file->base + p;
    moveStream(file);
    return 0;
}

int32_t archiveFileTell(ArchiveFile* file) { return file->position - file->base; }

int32_t archiveFileLength(ArchiveFile* file) { return file->length; }

int32_t archiveFileBase(ArchiveFile* file) { return file->base; }
