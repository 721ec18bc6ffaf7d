#include "data/data_notes.h"

#include <cstdio>
#include <set>
#include <utility>
#include <sys/stat.h>

#include "common/printable.h"

namespace {

std::set<std::string> written;  // the files noted
bool showStarted = false;  // only the show notes: tools and tests read pictures of their own
bool dataGiven = false;
std::function<void(const std::string&)> noteOutput;

// One note a file: the first thing found wrong with it explains the rest.
void note(const std::string& subject, const std::string& text)
{
    if (!showStarted || !written.insert(subject).second)
        return;
    const std::string line = printable("velk: " + subject + ": " + text);
    if (noteOutput)
        noteOutput(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

void noteArchive(const std::string& path, int result)
{
    showStarted = true;
    dataGiven = result == 0 || exists(path);
    const char* what = nullptr;
    switch (result) {
    case 0:
    case -1: return;  // opened, or open already
    case -2: what = "cannot be read"; break;
    case -3: what = "not an archive (no \"tAAt\" signature)"; break;
    case -4: what = "not an archive (it lists no entries)"; break;
    default: what = "damaged (its directory does not fit the file)"; break;
    }
    if (dataGiven)
        note(path, std::string(what) + "; pictures are read from the working directory");
}

void noteMissing(const char* name)
{
    if (dataGiven)
        note(name, "not in the archive or the working directory; the scene shows black");
}

void noteDamaged(const char* name, const std::string& why)
{
    note(name, "damaged (" + why + "); the scene shows black where it falls short");
}

void setDataNoteOutput(std::function<void(const std::string& line)> output) { noteOutput = std::move(output); }
