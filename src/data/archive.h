// The data archive "velk.dat" and read handles on its entries, with a fall-back to plain files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ArchiveFile {
    std::FILE* stream;  // a stream of its own, opened with the handle
    int32_t length;     // entry length in bytes
    int32_t base;       // offset of the entry's first byte in the stream's file (0 for a plain file)
    int32_t position;   // current offset in the stream's file; base <= position <= base + length
};

void archiveInit();
// Runs archiveInit when it has not run yet; every entry point that may come first calls it.
void archiveEnsureReady();
// 0 on success; -1 already open, -2 cannot open, -3 bad magic, -4 no entries, -5 no memory
// (also a directory the file cannot hold).
int archiveOpen(const char* name);
void archiveClose(int number);

// The last entry whose name matches case-insensitively, else the plain file; nullptr if neither.
ArchiveFile* archiveFileOpen(const char* name);
// Whole items read, clamped to what is left of the entry.
size_t archiveFileRead(void* buffer, size_t size, size_t count, ArchiveFile* file);
// Modes 0 (start), 1 (current), 2 (end); -1 when the target lies outside the entry.
int archiveFileSeek(ArchiveFile* file, int32_t offset, int mode);
int archiveFileClose(ArchiveFile* file);
bool archiveFileExists(const char* name);
long streamLength(std::FILE* stream);

// -1 at the end of the entry or when the stream's end-of-file indicator is set, else 0.
int archiveFileEof(ArchiveFile* file);
// -1 at the end of the entry or when the stream's error indicator is set, else 0.
int archiveFileError(ArchiveFile* file);
// The next byte (0..255), or -1 at the end of the entry (or the stream's own end-of-file value).
int archiveFileGetByte(ArchiveFile* file);
// Stores the position within the entry in out and returns it.
int32_t archiveFileGetPos(ArchiveFile* file, int32_t* out);
// Moves to the position *in within the entry: 0 when 0 <= *in < length, else -1 and no move.
int archiveFileSetPos(ArchiveFile* file, const int32_t* in);
int32_t archiveFileTell(ArchiveFile* file);
int32_t archiveFileLength(ArchiveFile* file);
int32_t archiveFileBase(ArchiveFile* file);
