// Files made safely where other users may write too: exclusive creation, never through a link,
// and the kernel's own rule for following links.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/host.h"

namespace platform {

std::FILE* createNewFile(const std::string& path, const std::string& like, bool& exists)
{
    struct stat old;
    // Only a regular file lends its permissions; otherwise the new file keeps 0666 less the umask.
    const bool replaces = stat(like.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    exists = fd < 0 && errno == EEXIST;
    if (fd < 0)
        return nullptr;
    std::FILE* file = nullptr;
    // fchmod ignores the umask, so an old mode of 0640 arrives as 0640; should it or fdopen fail,
    // the new file is removed again.
    if ((!replaces || fchmod(fd, old.st_mode & 07777) == 0) && (file = fdopen(fd, "wb")))
        return file;
    close(fd);
    unlink(path.c_str());
    return nullptr;
}

bool createPrivateDirectory(const std::string& path, bool& exists)
{
    const bool made = mkdir(path.c_str(), 0700) == 0;
    exists = !made && errno == EEXIST;
    return made;
}

bool linkMayBeFollowed(const std::string& path)
{
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return true;
    const size_t slash = path.find_last_of('/');
    // The directory holding the link: "a" gives ".", "/a" gives "/", "/tmp/a" gives "/tmp".
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat parent;
    if (stat(directory.c_str(), &parent) != 0)
        return false;
    // Sticky and writable by everyone, as /tmp with mode 1777: there a link is followed only if
    // this user or the directory's owner owns it.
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
