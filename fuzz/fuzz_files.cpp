#include "fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

const std::string& writeInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/velkfz" + std::to_string(getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    static const bool cleanUp = std::atexit([] { std::remove(path.c_str()); }) == 0;
    (void)cleanUp;
    return path;
}
