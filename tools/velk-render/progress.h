// velk-render's progress line on standard error, for a person watching a terminal: refreshes done
// of the show's length, the scene, and the speed. Silent when standard error is not a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class Progress {
public:
    // expected: the show's length in refreshes (0 when it is not known).
    Progress(std::FILE* out, bool active, uint32_t expected);

    // After every wait for a refresh; redraws at most ten times a second.
    void update(uint32_t refresh, int scene);
    // A line of its own on standard error, with the progress line drawn again below it.
    void note(const std::string& line);
    // The last state, then the line is left as it is (once; later calls do nothing).
    void finish(uint32_t refresh);

    // The progress line for these figures (speed in refreshes per second of wall time), without
    // the terminal's control characters.
    static std::string line(uint32_t refresh, uint32_t expected, int scene, double speed);

private:
    void draw(uint32_t refresh, int scene);

    std::FILE* out_;
    bool active_;
    uint32_t expected_;
    // The speed counts from the first update, the show's first refresh: loading is not in it.
    std::chrono::steady_clock::time_point start_{};
    uint32_t startRefresh_ = 0;
    bool started_ = false;
    std::chrono::steady_clock::time_point drawn_{};
    uint32_t refresh_ = 0;
    int scene_ = 0;
    bool shown_ = false;
};
