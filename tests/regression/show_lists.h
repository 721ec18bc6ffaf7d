// The frame-exact regression of the whole show: three runs of the show on the virtual machine
// with our data, each written down as a list of frame lines (velk-render's format,
// REFRESH POSITION ROW SCENE HASH) for the frames it chooses, and compared with the committed
// lists beside this file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ShowList {
    int number;
    const char* file;   // in tests/regression
    const char* title;
    int passCost;       // refreshes each wait lets pass
    uint32_t escAt;     // refresh at which Esc is pressed; 0 for none
};

// 1: the whole show; 2: every pass costing three refreshes (the catch-up paths); 3: Esc in the
// middle of scene 6.
extern const std::vector<ShowList> showLists;
const ShowList& showList(int number);

struct FrameRecord {
    uint32_t refresh;
    uint32_t position;
    uint32_t row;
    int scene;
    uint64_t hash;
};

// Sees every presented frame before it is hashed and may change it (pixels: 64,000 bytes,
// palette: 768), as a kernel's changed output would; the show's own buffers stay as they are.
using FrameHook = std::function<void(uint32_t refresh, int scene, uint8_t* pixels, uint8_t* palette)>;

struct ShowRun {
    std::vector<FrameRecord> frames;  // every presented frame, in order
    int status = -1;                  // showMain's result
    bool escRead = false;
};

// Runs the show once, in this process (the show's process-wide state allows one run), from dataDir.
ShowRun runShow(const std::string& dataDir, const ShowList& list, const FrameHook& hook = {});

// The list's lines: a header, the chosen frames in presentation order, a closing line with the
// number of frames presented. Chosen: the last frame before and the first after each scene
// change, the first frame at or after each whole second (70 refreshes), every frame of each
// scene's first second and of the show's last second.
std::vector<std::string> listLines(const ShowList& list, const ShowRun& run);

std::string frameLine(const FrameRecord& frame);

// The committed list; empty when the file cannot be read.
std::vector<std::string> readList(const std::string& path);
bool writeList(const std::string& path, const std::vector<std::string>& lines);

// Empty when the lists are equal; else a message naming the list, the scene, the refresh and the
// first differing line of each.
std::string compareLists(const ShowList& list, const std::vector<std::string>& expected,
                         const std::vector<std::string>& actual);

// The command that writes the committed lists anew.
extern const char* const regenerateCommand;
