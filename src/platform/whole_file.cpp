#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// The temporary name carries the process's id: two programs writing the same file never share
// one, and a pattern such as *.png never matches it.
WholeFile::WholeFile(const std::string& path) : path_(path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        file_ = std::fopen(path.c_str(), "wb");
        return;
    }
    part_ = path + "." + std::to_string(getpid()) + ".part";
    const int fd = open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        std::remove(part_.c_str());
    }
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
    if (closed && written && std::rename(part_.c_str(), path_.c_str()) == 0)
        return true;
    std::remove(part_.c_str());
    return false;
}

bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    WholeFile out(path);
    return out.file() && out.commit(std::fwrite(bytes, 1, size, out.file()) == size);
}

}  // namespace platform
