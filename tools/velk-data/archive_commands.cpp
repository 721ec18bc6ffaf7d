// list, extract and pack.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "archive_writer.h"
#include "commands.h"
#include "data/archive_directory.h"
#include "picture_export.h"
#include "files/whole_file.h"

namespace fs = std::filesystem;

namespace {

// The directory of the archive at path and the file's size; false after a message.
bool readDirectory(const std::string& path, ArchiveDirectory& directory, int64_t& fileSize)
{
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream)
        return failed(path + ": cannot open");
    const int result = archiveReadDirectory(stream, directory);
    std::fseek(stream, 0, SEEK_END);
    fileSize = std::ftell(stream);
    std::fclose(stream);
    switch (result) {
    case 0: return true;
    case -3: return failed(path + ": not an archive (no \"tAAt\" at its start)");
    case -4: return failed(path + ": the archive has no entries");
    default: return failed(path + ": damaged directory (it does not fit in the file)");
    }
}

// Entry names become file names: nothing that would leave the folder.
bool safeFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::vector<uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int listArchive(const Arguments& arguments)
{
    if (arguments.size() != 1)
        return usageError("list takes one archive");
    ArchiveDirectory directory;
    int64_t fileSize = 0;
    if (!readDirectory(arguments[0], directory, fileSize))
        return 1;
    std::printf("%10s %10s  %s\n", "offset", "size", "name");
    for (int i = 0; i < directory.entryCount; ++i) {
        std::printf("%10" PRId32 " %10" PRId32 "  %s", directory.entryOffsets[i], directory.entrySizes[i],
                    directory.entryName(i).c_str());
        const ArchiveExtent extent = archiveEntryExtent(directory, i, fileSize);
        if (extent.length != directory.entrySizes[i])
            std::printf("  (damaged: %" PRId32 " bytes in the file)", extent.length);
        std::printf("\n");
    }
    return 0;
}

int extractArchive(const Arguments& arguments)
{
    Arguments paths;
    bool png = false;
    for (const std::string& a : arguments)
        if (a == "--png")
            png = true;
        else
            paths.push_back(a);
    if (paths.size() != 2)
        return usageError("extract takes an archive and a folder");
    ArchiveDirectory directory;
    int64_t fileSize = 0;
    if (!readDirectory(paths[0], directory, fileSize))
        return 1;
    std::error_code error;
    fs::create_directories(paths[1], error);
    if (error)
        return report(paths[1] + ": " + error.message());
    const std::vector<uint8_t> archive = readBytes(paths[0]);
    int status = 0;
    for (int i = 0; i < directory.entryCount; ++i) {
        const std::string name = directory.entryName(i);
        if (!safeFileName(name)) {
            status = report("entry '" + name + "' skipped: not a plain file name");
            continue;
        }
        const ArchiveExtent extent = archiveEntryExtent(directory, i, static_cast<int64_t>(archive.size()));
        if (extent.length != directory.entrySizes[i])
            status = report(name + ": damaged entry, " + std::to_string(extent.length) + " bytes extracted");
        const fs::path target = fs::path(paths[1]) / name;
        if (!files::writeWholeFile(target.string(), archive.data() + extent.base, static_cast<size_t>(extent.length))) {
            status = report(target.string() + ": cannot write");
            continue;
        }
        if (png && !exportPng(target))
            status = 1;
    }
    return status;
}

int packArchiveFolder(const Arguments& arguments)
{
    if (arguments.size() != 2)
        return usageError("pack takes a folder and an archive");
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(arguments[0], error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (error)
        return report(arguments[0] + ": " + error.message());
    std::sort(files.begin(), files.end());
    std::vector<ArchiveEntry> entries;
    for (const fs::path& file : files)
        entries.push_back({file.filename().string(), readBytes(file)});
    try {
        const std::vector<uint8_t> archive = packArchive(entries);
        if (!files::writeWholeFile(arguments[1], archive.data(), archive.size()))
            return report(arguments[1] + ": cannot write");
    } catch (const std::invalid_argument& e) {
        return report(e.what());
    }
    return 0;
}
