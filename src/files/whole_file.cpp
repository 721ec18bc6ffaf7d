#include "files/whole_file.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace files {

namespace fs = std::filesystem;

// The temporary name carries the process's id: two programs writing the same file never share
// one, and a pattern such as *.png never matches it.
WholeFile::WholeFile(const std::string& path) : path_(path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        file_ = std::fopen(path.c_str(), "wb");
        return;
    }
    part_ = path + "." + std::to_string(getpid()) + ".part";
    file_ = std::fopen(part_.c_str(), "wb");
}

WholeFile::~WholeFile() { commit(false); }

bool WholeFile::commit(bool written)
{
    if (!file_)
        return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (part_.empty())
        return closed && written;
    std::error_code error;
    if (closed && written) {
        fs::rename(part_, path_, error);  // over what was there, on every system
        if (!error)
            return true;
    }
    fs::remove(part_, error);
    return false;
}

bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    WholeFile out(path);
    return out.file() && out.commit(std::fwrite(bytes, 1, size, out.file()) == size);
}

}  // namespace files
