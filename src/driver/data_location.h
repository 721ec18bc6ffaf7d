// Where the show's archive and song are read from.
#pragma once

#include <string>

#include "driver/show.h"

// With a chosen directory, both files from there. Otherwise each from the working directory when
// it is there, as the show always read them (a user's own files win), else from installedDirectory.
// The names are set in setup; the rest of it is kept.
void findShowFiles(ShowSetup& setup, const std::string& chosenDirectory, const std::string& installedDirectory);

// The installed data beside the running program (bin/../share/velk); empty when the program
// cannot tell where it is.
std::string installedDataDirectory();

// The kit's report of a missing song names no file: a line saying which and where it was looked
// for, and how to point at it; empty when the song is there.
std::string songNotFoundNote(const ShowSetup& setup, const std::string& chosenDirectory,
                             const std::string& installedDirectory);
