// Notes on standard error about data the show cannot use as it is: a velk.dat that is no
// archive, a picture or animation found nowhere or damaged. The show plays on as it always did
// (black where a picture is missing); a file gets one note, its first problem.
#pragma once

#include <functional>
#include <string>

// The show's start, after archiveOpen(path) gave result: what was wrong with the archive, if
// anything; before it, nothing is noted (the tools read pictures of their own). A path with
// no file at all is no problem (every file may be loose on disk), and then neither is a missing
// picture: the show was given no data to look for it in.
void noteArchive(const std::string& path, int result);
// name (a picture or animation) is neither in the archive nor in the working directory.
void noteMissing(const char* name);
// name was found but is damaged: why says how, in a few words.
void noteDamaged(const char* name, const std::string& why);
// Where the notes go, each a line without its newline: standard error unless a program that keeps
// a line of its own there (velk-render's progress line) takes them.
void setDataNoteOutput(std::function<void(const std::string& line)> output);
