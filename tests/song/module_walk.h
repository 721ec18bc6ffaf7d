// Plays a module in libxmp and in libopenmpt, tick by tick at 44,100 Hz, and lists the rows each
// one started: what the show's song status would read. Consecutive ticks with the same position and
// row count as one row start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RowStart {
    int position;
    int row;
    int ticks;  // how many ticks the pair lasted
    bool operator==(const RowStart&) const = default;
};

// libxmp: from the first tick until the song wraps to its restart (or maxTicks).
std::vector<RowStart> xmpWalk(const std::vector<uint8_t>& file, int maxTicks = 100000);
// libopenmpt: until the song ends. The module must keep 125 BPM (882 frames per tick).
// Messages libopenmpt logs while loading go to warnings.
std::vector<RowStart> openmptWalk(const std::vector<uint8_t>& file, std::vector<std::string>* warnings = nullptr,
                                  int maxTicks = 100000);
