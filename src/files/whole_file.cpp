#include "files/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/host/host.h"

namespace files {

namespace fs = std::filesystem;

namespace {

// Why the last write that failed did: path and reason.
std::string failedPath;
std::string failure;

void fail(const std::string& path, const std::string& why)
{
    failedPath = path;
    failure = why;
}

void failWithError(const std::string& path) { fail(path, std::strerror(errno)); }

// The file to replace for path: path itself, or where its links lead, each hop checked as the
// kernel would check it; empty after fail(). A link to something else than a plain file (a
// pipe, a terminal: /dev/stdout) is written through as it is.
std::string followLinks(const std::string& path)
{
    fs::path at = platform::filePath(path);
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error)))
            return platform::pathText(at);
        if (!platform::linkMayBeFollowed(platform::pathText(at))) {
            fail(path, "it is a link owned by another user in a directory that others may write (not followed)");
            return {};
        }
        const fs::file_status leadsTo = fs::status(at, error);
        if (fs::exists(leadsTo) && !fs::is_regular_file(leadsTo))
            return platform::pathText(at);
        const fs::path next = fs::read_symlink(at, error);
        if (error)
            break;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    fail(path, "too many links");
    return {};
}

}  // namespace

WholeFile::WholeFile(const std::string& path, const std::string& suffix) : path_(path), target_(followLinks(path))
{
    if (target_.empty())
        return;
    std::error_code error;
    const fs::file_status status = fs::status(platform::filePath(target_), error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        if (!(file_ = std::fopen(target_.c_str(), "wb")))
            failWithError(path);
        return;
    }
    if (fs::exists(status) && (status.permissions() & fs::perms::all & (fs::perms::owner_write | fs::perms::group_write |
                                                                        fs::perms::others_write)) == fs::perms::none) {
        fail(path, "it is read-only");
        return;
    }
    if (!(file_ = part_.createFile(target_ + ".", suffix, target_)))
        failWithError(path);
}

WholeFile::~WholeFile() { commit(false); }

void WholeFile::writeFailed() const { failWithError(path_); }

const std::string& WholeFile::writtenPath() const { return part_.path().empty() ? target_ : part_.path(); }

bool WholeFile::commit(bool written)
{
    if (!file_)
        return false;
    // A close that fails (a full disk, a device that takes nothing) loses what was buffered.
    const bool closed = std::fclose(file_) == 0;
    if (!closed)
        failWithError(path_);
    file_ = nullptr;
    if (part_.path().empty())
        return closed && written;
    if (closed && written) {
        std::error_code error;
        fs::rename(platform::filePath(part_.path()), platform::filePath(target_), error);  // over what was there, on every system
        if (!error) {
            part_.keep();
            return true;
        }
        fail(path_, error.message());
    }
    part_.discard();
    return false;
}

bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    WholeFile out(path);
    if (!out.file())
        return false;
    const bool written = std::fwrite(bytes, 1, size, out.file()) == size;
    if (!written)
        out.writeFailed();
    return out.commit(written);
}

std::string cannotWrite(const std::string& path)
{
    return "cannot write " + path + (failedPath == path && !failure.empty() ? ": " + failure : "");
}

}  // namespace files
