// list, extract and pack.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/host/host.h"
#include "archive_writer.h"
#include "commands.h"
#include "common/printable.h"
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
    int result = 0;
    // An allocation failure inside the reader is turned into code -6, so the stream is still
    // closed below and the user gets a message instead of an exception.
    try {
        result = archiveReadDirectory(stream, directory);
    } catch (const std::bad_alloc&) {
        result = -6;
    }
    // The size is taken whatever the result was. Callers hand it to archiveEntryExtent, whose
    // length they compare with the size the directory states.
    std::fseek(stream, 0, SEEK_END);
    fileSize = std::ftell(stream);
    std::fclose(stream);
    switch (result) {
    case 0: return true;
    case -3: return failed(path + ": not an archive (no \"tAAt\" at its start)");
    case -4: return failed(path + ": the archive has no entries");
    case -6: return failed(path + ": its directory is too large to read into memory");
    default: return failed(path + ": damaged directory (it does not fit in the file)");
    }
}

// Takes the part of a name before its first dot, by value because it is upper-cased in place.
// "com1" matches, while "COM0" and "COM10" do not. The length test comes first, so base[3] is read
// only when it exists.
bool isDeviceName(std::string base)
{
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

}  // namespace

// The first rule that matches gives the answer, worded to follow "skipped: " in extractArchive's
// message. The empty name must be ruled out first, because back() further down needs at least one
// character.
const char* notPlainFileName(const std::string& name)
{
    if (name.empty())
        return "an empty name";
    if (name == "." || name == "..")
        return "a directory's name";
    if (name.find_first_of("/\\") != std::string::npos)
        return "a path, not a name";
    if (name.find(':') != std::string::npos)
        return "a drive or a stream on Windows (':')";
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative and count as control characters. A zero byte is caught by the first test, before
    // strchr could match it against the end of its list.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("<>\"|?*", c))
            return "a character that Windows does not take in names";
    if (name.back() == '.' || name.back() == ' ')
        return "a name that Windows cuts short (a dot or a space at its end)";
    // Only the part before the first dot counts, so "nul.txt" is refused like "NUL". Without a
    // dot, find gives npos and substr returns the whole name.
    if (isDeviceName(name.substr(0, name.find('.'))))
        return "a device on Windows";
    return nullptr;
}

namespace {

// Entry extent of archive as the file at path, block by block: memory stays at one block
// whatever the entry's size.
bool copyEntry(std::FILE* archive, ArchiveExtent extent, const std::string& path)
{
    files::WholeFile out(path);
    if (!out.file() || std::fseek(archive, extent.base, SEEK_SET) != 0)
        return false;
    std::vector<char> block(1 << 16);
    bool ok = true;
    // An extent of 150000 bytes goes in blocks of 65536, 65536 and 18928. A short read or write
    // ends the loop, and commit is told through ok. A length of zero skips the loop and commits an
    // empty file.
    for (int64_t left = extent.length; ok && left > 0;) {
        const size_t size = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
        ok = std::fread(block.data(), 1, size, archive) == size && std::fwrite(block.data(), 1, size, out.file()) == size;
        left -= static_cast<int64_t>(size);
    }
    return out.commit(ok);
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
                    printable(directory.entryName(i)).c_str());
        // The directory's size is what the entry claims, the extent's length what the file can
        // supply. A difference is only noted on the line, and the exit status stays 0, whereas
        // extractArchive returns 1 for it.
        const ArchiveExtent extent = archiveEntryExtent(directory, i, fileSize);
        if (extent.length != directory.entrySizes[i])
            std::printf("  (damaged: %" PRId32 " bytes in the file)", extent.length);
        std::printf("\n");
    }
    return 0;
}

// Bad arguments, an unreadable directory or an output folder that cannot be made end the command
// at once. Trouble with a single entry only sets status to 1, and the loop goes on to the next
// entry.
int extractArchive(const Arguments& arguments)
{
    Arguments paths;
    bool png = false;
    // The option may stand anywhere among the arguments. Anything else counts as a path, so a
    // mistyped option makes a third path and ends in the usage error.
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
    fs::create_directories(platform::filePath(paths[1]), error);
    if (error)
        return report(paths[1] + ": " + error.message());
    // readDirectory has closed its own stream, so the archive is opened again for the contents.
    // The loop leaves an entry with continue rather than return, so that the fclose after it is
    // reached.
    std::FILE* archive = std::fopen(paths[0].c_str(), "rb");
    if (!archive)
        return report(paths[0] + ": cannot open");
    // Appending a dummy name and taking its parent gives "out", "out/" and "out/." the same form,
    // "out". The comparison with target.parent_path() below depends on that form.
    const fs::path folder = (platform::filePath(paths[1]) / "x").lexically_normal().parent_path();
    std::set<std::string> taken;  // in upper case: on Windows names differing in case are one file
    int status = 0;
    for (int i = 0; i < directory.entryCount; ++i) {
        const std::string name = directory.entryName(i);
        if (const char* why = notPlainFileName(name)) {
            status = report("entry '" + printable(name) + "' skipped: " + why);
            continue;
        }
        std::string folded = name;
        for (char& c : folded)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The first entry with a name wins: after "README", an entry "readme" is skipped on every
        // platform. The name is recorded before the copy, so it stays taken even if writing that
        // entry fails.
        if (!taken.insert(folded).second) {
            status = report("entry '" + printable(name) + "' skipped: an earlier entry has that file name");
            continue;
        }
        // This checks the resulting path rather than the text of the name: after normalizing, the
        // target must lie directly in folder and still have the entry's name as its last part.
        const fs::path target = (folder / platform::filePath(name)).lexically_normal();
        if (target.parent_path() != folder || target.filename() != platform::filePath(name)) {
            status = report("entry '" + printable(name) + "' skipped: it would land outside " + paths[1]);
            continue;
        }
        const ArchiveExtent extent = archiveEntryExtent(directory, i, fileSize);
        // A damaged entry is still written with the bytes that are there, but the command then
        // returns 1.
        if (extent.length != directory.entrySizes[i])
            status = report(printable(name) + ": damaged entry, " + std::to_string(extent.length) + " bytes extracted");
        if (!copyEntry(archive, extent, platform::pathText(target))) {
            status = report(printable(files::cannotWrite(platform::pathText(target))));
            continue;
        }
        // exportPng prints its own message when it fails, so only the status is set here. It also
        // returns true for files that are not pictures.
        if (png && !exportPng(target))
            status = 1;
    }
    std::fclose(archive);
    return status;
}

int packArchiveFolder(const Arguments& arguments)
{
    if (arguments.size() != 2)
        return usageError("pack takes a folder and an archive");
    std::vector<fs::path> files;
    std::error_code error;
    // If the folder cannot be opened, the iterator equals the end iterator and the loop does not
    // run, so error is checked after it. Subfolders are passed over, not descended into.
    for (const fs::directory_entry& entry : fs::directory_iterator(platform::filePath(arguments[0]), error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    if (error)
        return report(arguments[0] + ": " + error.message());
    // Directory iteration has no specified order. Sorting gives the entries the same order on each
    // run.
    std::sort(files.begin(), files.end());
    std::vector<ArchiveEntry> entries;
    for (const fs::path& file : files)
        entries.push_back({platform::pathText(file.filename()), readBytes(file)});
    // All contents are already in memory here. An std::invalid_argument from packArchive becomes a
    // message and status 1, and nothing has been written to the archive's path by then.
    try {
        const std::vector<uint8_t> archive = packArchive(entries);
        if (!files::writeWholeFile(arguments[1], archive.data(), archive.size()))
            return report(files::cannotWrite(arguments[1]));
    } catch (const std::invalid_argument& e) {
        return report(e.what());
    }
    return 0;
}
