// velk-data's sub-commands. Each takes the arguments after its name and returns the exit status;
// messages go to standard error, prefixed "velk-data: ".
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* arguments;  // for the usage text
    const char* summary;
    int (*run)(const Arguments& arguments);
};

int buildData(const Arguments& arguments);
int previewData(const Arguments& arguments);
int listArchive(const Arguments& arguments);
int extractArchive(const Arguments& arguments);
int packArchiveFolder(const Arguments& arguments);

// Why name, an archive entry's, would not be a plain file name on Linux or on Windows (a path,
// a drive, a device, ...); null when it is one.
const char* notPlainFileName(const std::string& name);

// Prints "velk-data: message" to standard error.
void note(const std::string& message);
// note, and returns 1, the status of a failed command.
int report(const std::string& message);
// report, for steps that answer whether they succeeded: always false.
bool failed(const std::string& message);
// Exit status 2 with the usage text, for arguments a command cannot take.
int usageError(const std::string& message);
