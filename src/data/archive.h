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
// 0 on success; -1 already open, -2 cannot open, -3 bad magic, -4 no entries, -5 no memory.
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
