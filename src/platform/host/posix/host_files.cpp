// Files made safely where other users may write too: exclusive creation under names no one can
// guess, and the kernel's own rule for following links.
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/host.h"

namespace platform {

namespace {

std::string randomName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device device;
    std::string name;
    for (int i = 0; i < 10; ++i)
        name += letters[device() % (sizeof letters - 1)];
    return name;
}

constexpr int attempts = 100;  // names taken one after another: someone is planting them

}  // namespace

std::FILE* createUniqueFile(const std::string& prefix, const std::string& suffix, const std::string& like,
                            std::string& made)
{
    struct stat old;
    const bool replaces = stat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    for (int i = 0; i < attempts; ++i) {
        made = prefix + randomName() + suffix;
        const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return nullptr;
        std::FILE* file = nullptr;
        if ((!replaces || fchmod(fd, old.st_mode & 07777) == 0) && (file = fdopen(fd, "wb")))
            return file;
        close(fd);
        unlink(made.c_str());
        return nullptr;
    }
    return nullptr;
}

std::string createPrivateDirectory(const std::string& prefix)
{
    for (int i = 0; i < attempts; ++i) {
        const std::string made = prefix + randomName();
        if (mkdir(made.c_str(), 0700) == 0)
            return made;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

bool linkMayBeFollowed(const std::string& path)
{
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return true;
    const size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat parent;
    if (stat(directory.c_str(), &parent) != 0)
        return false;
    const bool shared = (parent.st_mode & S_ISVTX) && (parent.st_mode & S_IWOTH);
    return !shared || link.st_uid == geteuid() || link.st_uid == parent.st_uid;
}

void removeNow(const char* path, bool directory)
{
    if (directory)
        rmdir(path);
    else
        unlink(path);
}

}  // namespace platform
