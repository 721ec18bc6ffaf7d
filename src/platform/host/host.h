// What the programs need of the operating system besides the show's machine: where the running
// program lies, the terminal, binary output and starting another program. One implementation
// per system: posix/host.cpp, windows/host.cpp.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The running program's own file, absolute; empty when the system does not say. The data
// lookup starts from it.
std::string programPath();

// Whether the stream goes to a terminal (a console on Windows).
bool isTerminal(std::FILE* stream);

// Called before the end screen is written: true when the stream is a terminal that shows UTF-8,
// to which the logo's code page 437 bytes must be translated. A Windows console is switched to
// code page 437 instead, so that it shows those bytes as they are.
bool terminalWantsUtf8(std::FILE* stream);

// Makes the stream write bytes as they are: no line-end translation (Windows' text mode), so that
// frame lines and the end screen are the same bytes everywhere.
void binaryOutput(std::FILE* stream);

// Called as velk ends: when its console is its own (Windows opened one for a double-click, and
// closes it with the program), waits for a key so that the end screen can be read. Elsewhere
// nothing.
void holdOwnConsole();

// A descriptor of the null device open for writing, not inherited by programs started; -1 when
// it cannot be opened.
int openNullDevice();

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
