/*
 * Answers questions about the running program and its streams through Linux's /proc and POSIX
 * calls; the two console hooks do nothing here.
 */
#include "platform/host/host.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

namespace platform {

std::string programPath()
{
    char path[4096];
    // readlink writes no closing zero, so only its returned length bounds the path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path - 1))  // none, or maybe cut short
        return {};
    return std::string(path, static_cast<size_t>(length));
}

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool terminalWantsUtf8(std::FILE* stream)
{
    if (!isTerminal(stream))
        return false;
    // Without this, nl_langinfo would report the C locale's character set.
    setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

void binaryOutput(std::FILE*) {}

void holdOwnConsole() {}

int openNullDevice() { return open("/dev/null", O_WRONLY | O_CLOEXEC); }

}  // namespace platform
