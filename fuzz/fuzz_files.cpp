/*
 * Keeps one in-memory file open per suffix, made on first use, and overwrites it with each new
 * input so that its path stays the same.
 */
#include "fuzz_files.h"

#include <cstdlib>
#include <map>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct MemoryFile {
    int descriptor;
    std::string path;
};

MemoryFile openMemoryFile(const std::string& suffix)
{
    const int descriptor = memfd_create(("velk-fuzz" + suffix).c_str(), 0);
    if (descriptor < 0)
        std::abort();
    return {descriptor, "/proc/self/fd/" + std::to_string(descriptor)};
}

}  // namespace

const std::string& writeInput(const char* suffix, const uint8_t* data, size_t size)
{
    // References into a std::map survive later insertions, so a returned path stays good when
    // another suffix is added.
    static std::map<std::string, MemoryFile> bySuffix;
    auto found = bySuffix.find(suffix);
    if (found == bySuffix.end())
        found = bySuffix.emplace(suffix, openMemoryFile(suffix)).first;
    const int descriptor = found->second.descriptor;
    // The whole input at offset 0 and nothing after it; the readers open the path afresh.
    if (ftruncate(descriptor, static_cast<off_t>(size)) != 0)
        std::abort();
    // pwrite may store less than asked: after 6 of 10 bytes, the next pass writes 4 at offset 6.
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = pwrite(descriptor, data + done, size - done, static_cast<off_t>(done));
        if (wrote <= 0)
            std::abort();
        done += static_cast<size_t>(wrote);
    }
    return found->second.path;
}
