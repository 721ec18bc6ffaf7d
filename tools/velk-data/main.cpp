// velk-data: builds our show data; lists, extracts and packs data archives.
#include <cstdio>
#include <string>

#include "commands.h"
#include "driver/options.h"
#include "files/leftover.h"

namespace {

// main looks commands up here by name and printUsage lists them in this order, so a new command
// needs a row here and a declaration in commands.h. A line break inside a summary is allowed, as
// printUsage indents what follows it.
const Command commands[] = {
    {"build", "DIR", "make our show data from source: DIR/velk.dat (pictures, animations) and DIR/velk.s3m",
     buildData},
    {"preview", "OUT.PNG", "draw a contact sheet of every picture with its palette and frames of both animations",
     previewData},
    {"list", "ARCHIVE", "print each entry's offset, size and name", listArchive},
    {"extract", "ARCHIVE DIR [--png]",
     "write every entry to DIR as a file; with --png also each PCX picture as NAME.png\n"
     "and each frame of an FLC animation as NAME-NNNN.png (N from 0)",
     extractArchive},
    {"pack", "DIR ARCHIVE", "pack every plain file of DIR (sorted by name) into ARCHIVE", packArchiveFolder},
};

// Help that was asked for goes to stdout, while usageError sends the same text to stderr after its
// message.
void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: velk-data COMMAND ARGUMENTS...\n       velk-data --help | --version\n\ncommands:\n");
    for (const Command& c : commands) {
        std::fprintf(out, "  %s %s\n      ", c.name, c.arguments);
        // Each line break in a summary is followed by six spaces, which lines the next line up
        // with the summary's first one.
        for (const char* p = c.summary; *p; ++p)
            std::fputs(*p == '\n' ? "\n      " : std::string(1, *p).c_str(), out);
        std::fputc('\n', out);
    }
}

}  // namespace

void note(const std::string& message)
{
    std::fprintf(stderr, "velk-data: %s\n", message.c_str());
}

int report(const std::string& message)
{
    note(message);
    return 1;
}

bool failed(const std::string& message)
{
    report(message);
    return false;
}

int usageError(const std::string& message)
{
    report(message);
    printUsage(stderr);
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usageError("no command given");
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("velk-data %s\n", versionNumber());
        return 0;
    }
    // This comes before the dispatch, so it is in place before any command starts writing files.
    files::removeLeftoversOnEndSignals();
    // With only a command name, argc is 2 and the range is empty. The command then gets no
    // arguments, and its own count check answers with the usage error.
    for (const Command& c : commands)
        if (name == c.name)
            return c.run(Arguments(argv + 2, argv + argc));
    return usageError("unknown command '" + name + "'");
}
