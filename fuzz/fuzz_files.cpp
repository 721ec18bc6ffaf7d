#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

// Never destroyed, so that it is still there for the exit handler.
std::map<std::string, std::string>& paths()
{
    static auto* bySuffix = new std::map<std::string, std::string>;
    return *bySuffix;
}

void removeFiles()
{
    for (const auto& [suffix, path] : paths())
        std::remove(path.c_str());
}

}  // namespace

const std::string& writeInput(const char* suffix, const uint8_t* data, size_t size)
{
    static const bool cleanUp = std::atexit(removeFiles) == 0;
    (void)cleanUp;
    std::string& path = paths()[suffix];
    if (path.empty())
        path = "/tmp/velkfz" + std::to_string(getpid()) + suffix;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

const std::string& writeInput(const uint8_t* data, size_t size) { return writeInput("", data, size); }
