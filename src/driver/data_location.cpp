#include "driver/data_location.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set by the build from the install layout: the data directory seen from the programs' own.
#ifndef VELK_DATA_FROM_PROGRAM
#define VELK_DATA_FROM_PROGRAM "../share/velk"
#endif

bool isFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path - 1))  // none, or maybe cut short
        return {};
    const std::string program(path, static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return {};
    return program.substr(0, slash + 1) + VELK_DATA_FROM_PROGRAM;
}
