#include "driver/data_location.h"

#include <filesystem>

#include "platform/host/host.h"

namespace {

// Set by the build from the install layout: the data directory seen from the programs' own.
#ifndef VELK_DATA_FROM_PROGRAM
#define VELK_DATA_FROM_PROGRAM "../share/velk"
#endif

bool isFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string lookUp(const char* name, const std::string& installedDirectory)
{
    if (isFile(name) || installedDirectory.empty())
        return name;
    const std::string installed = installedDirectory + "/" + name;
    // Neither here nor installed: the name as it was, so that a missing song reads as before.
    return isFile(installed) ? installed : name;
}

}  // namespace

void findShowFiles(ShowSetup& setup, const std::string& chosenDirectory, const std::string& installedDirectory)
{
    if (!chosenDirectory.empty()) {
        setup.archive = chosenDirectory + "/velk.dat";
        setup.song = chosenDirectory + "/velk.s3m";
        return;
    }
    setup.archive = lookUp("velk.dat", installedDirectory);
    setup.song = lookUp("velk.s3m", installedDirectory);
}

std::string installedDataDirectory()
{
    const std::string program = platform::programPath();
    // The directory part, with either separator Windows allows.
    const size_t slash = program.find_last_of(std::filesystem::path::preferred_separator == '\\' ? "/\\" : "/");
    if (slash == std::string::npos)
        return {};
    return program.substr(0, slash + 1) + VELK_DATA_FROM_PROGRAM;
}
