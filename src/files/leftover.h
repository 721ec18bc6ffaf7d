// A temporary file or directory that a write in progress has made and nothing may leave behind:
// removed when its owner ends without keeping it, and by the end signals' handler when the
// process is ended first.
#pragma once

#include <cstdio>
#include <string>

namespace files {

class Leftover {
public:
    Leftover() = default;
    // Removes the path still held.
    ~Leftover();
    Leftover(const Leftover&) = delete;
    Leftover& operator=(const Leftover&) = delete;

    // A new file for writing, named prefix, random characters no one can guess, then suffix,
    // made exclusively and held from before it exists (no signal comes between); its permission
    // bits those of like where that is a file. Null when it cannot be made.
    std::FILE* createFile(const std::string& prefix, const std::string& suffix, const std::string& like);
    // The same for a directory only this user may enter; false when it cannot be made.
    bool createDirectory(const std::string& prefix);
    // From now on path is removed unless kept.
    void hold(const std::string& path, bool directory);
    // The path stays: it has been renamed to what it was made for.
    void keep();
    // Removes the path now.
    void discard();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool directory_ = false;
    int slot_ = -1;  // where the end signals' handler finds it
};

// From now on Ctrl+C, SIGTERM and SIGHUP remove every path held, then end the process with
// status 128 + the signal's number.
void removeLeftoversOnEndSignals();

}  // namespace files
