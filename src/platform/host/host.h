// What the programs need of the operating system besides the show's machine: where the running
// program lies, the terminal, binary output and starting another program. One implementation
// per system: posix/host.cpp, windows/host.cpp.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The running program's own file, absolute; empty when the system does not say. The data
// lookup starts from it.
std::string programPath();

// Every path the programs hold is UTF-8 text. filePath makes the system's path of it (wide
// characters on Windows, where a narrow path would be read in another code page); pathText is
// the way back.
std::filesystem::path filePath(const std::string& text);
std::string pathText(const std::filesystem::path& path);

// Whether the stream goes to a terminal (a console on Windows).
bool isTerminal(std::FILE* stream);
// Whether someone started the program from a terminal that stays in sight: standard input and
// error are one (on Windows a console shared with the command line, not one of velk's own).
bool startedFromTerminal();

// Called before the end screen is written: true when the stream is a terminal that shows UTF-8,
// to which the logo's code page 437 bytes must be translated. A Windows console is switched to
// code page 437 instead, so that it shows those bytes as they are; a console of velk's own is
// cleared first of what the set-up left on it.
bool terminalWantsUtf8(std::FILE* stream);

// Makes the stream write bytes as they are: no line-end translation (Windows' text mode), so that
// frame lines and the end screen are the same bytes everywhere.
void binaryOutput(std::FILE* stream);

// Called as velk ends: when its console is its own (Windows opened one for a double-click, and
// closes it with the program), waits for a key so that the end screen can be read. Elsewhere
// nothing. Holds once, however often called.
void holdOwnConsole();
// Called first thing: every way out through exit() or a return from main (a bad option, the
// sound kit's error) then holds a console of velk's own as holdOwnConsole does, so that its
// last lines can be read.
void holdOwnConsoleAtExit();

// A descriptor of the null device open for writing, not inherited by programs started; -1 when
// it cannot be opened.
int openNullDevice();

// A new file at path made for writing, exclusively and never through a link: null when path is
// taken (exists set) or the file cannot be made. Its permission bits are those of the file at
// like where there is one, else a new file's.
std::FILE* createNewFile(const std::string& path, const std::string& like, bool& exists);

// A new directory at path that only this user may enter; false when path is taken (exists set)
// or it cannot be made.
bool createPrivateDirectory(const std::string& path, bool& exists);

// Whether a symbolic link at path may be written through: not where the kernel's protected-links
// rule would refuse it (in a sticky directory that others may write, a link owned neither by this
// user nor by the directory's owner).
bool linkMayBeFollowed(const std::string& path);

// Removes a file (or an empty directory); safe inside a signal handler.
void removeNow(const char* path, bool directory);

// On Ctrl+C, SIGTERM or SIGHUP (on Windows Ctrl+C, Ctrl+Break, a closed console, log-off):
// cleanUp runs, the programs started are stopped, and the process ends with status 128 + the
// signal's number. cleanUp must be safe inside a signal handler. A signal ignored from the start
// stays ignored.
void onEndSignals(void (*cleanUp)());

// A program started without a shell, found on the system's search path (on Windows the running
// program's own directory first), its standard input a pipe that the caller writes.
class ChildProcess {
public:
    // Null when it cannot start; notFound tells apart a program that is not installed.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& words, bool& notFound);
    virtual ~ChildProcess() = default;
    // The pipe to its standard input (binary), null once finished.
    virtual std::FILE* input() = 0;
    // Closes the input, waits for the end: the exit status (nonzero for a signal too).
    virtual int finish() = 0;
};

// Runs a program (as ChildProcess, standard input closed) and waits: its exit status, -1 when
// it could not start.
int runProgram(const std::vector<std::string>& words);

}  // namespace platform
