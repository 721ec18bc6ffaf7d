// build and preview: our own show data, made from source.
#include <cstdio>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <system_error>

#include "platform/host/host.h"
#include "archive_writer.h"
#include "art/catalogue.h"
#include "art/preview.h"
#include "commands.h"
#include "composer.h"
#include "files/whole_file.h"

namespace fs = std::filesystem;

namespace {

// The file appears whole or not at all: an interrupted build never leaves a half-written file
// that looks up to date.
bool writeWhole(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    return files::writeWholeFile(platform::pathText(path), bytes.data(), bytes.size()) || failed(files::cannotWrite(platform::pathText(path)));
}

}  // namespace

int buildData(const Arguments& arguments)
{
    if (arguments.size() != 1)
        return usageError("build takes one folder");
    const fs::path folder = platform::filePath(arguments[0]);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return report(platform::pathText(folder) + ": cannot create: " + error.message());
    try {
        // The song is made while the pictures are; a line per step, as that takes seconds on a
        // small machine.
        note("making the pictures, the animations and the song in " + platform::pathText(folder));
        std::future<std::vector<uint8_t>> song = std::async(std::launch::async, composeSong);
        const bool archiveWritten = writeWhole(folder / "velk.dat", packArchive(art::showEntries()));
        if (archiveWritten)
            note("wrote " + platform::pathText(folder / "velk.dat"));
        const bool songWritten = writeWhole(folder / "velk.s3m", song.get());
        if (songWritten)
            note("wrote " + platform::pathText(folder / "velk.s3m"));
        return archiveWritten && songWritten ? 0 : 1;
    } catch (const std::exception& e) {
        // A writer refusing what a generator made, or no thread to run on.
        return report(std::string("cannot make the data: ") + e.what());
    }
}

int previewData(const Arguments& arguments)
{
    if (arguments.size() != 1)
        return usageError("preview takes one PNG file name");
    return art::writeContactSheet(arguments[0]) ? 0 : report(arguments[0] + ": cannot write");
}
