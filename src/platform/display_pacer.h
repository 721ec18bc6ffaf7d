// Presentation paced by the display, for the window and the page: the show's pictures are kept as
// they come, each with the refresh it is for, and at each display refresh (a vsync, a simulated
// one, the page's animation frame) the picture the scheduler (platform/pacing.h) chooses for it
// is shown. Where the display has no known rate, or with adaptive sync, each picture is shown as
// it comes. The show's clock never waits for any of it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pacing.h"

namespace platform {

class DisplayPacer {
public:
    using Clock = std::chrono::steady_clock;
    // Shows 320x200 palette indices through 768 bytes of 6-bit components, or where rgb is given
    // its 8-bit RGB triples.
    using Show = std::function<void(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb)>;

    DisplayPacer(Motion motion, Show show);
    void setMotion(Motion motion) { motion_ = motion; }
    Motion motion() const { return motion_; }

    // The display's refreshes a second (0: none known, each picture shown as it comes); vsync:
    // presenting waits for the display, so each refresh is presented a little ahead of it and its
    // phase is learnt from when presents return.
    void setDisplay(double hz, bool vsync);
    // Writes what each display refresh showed to path (the pacing report's format) at writeLog.
    void logTo(std::string path) { logPath_ = std::move(path); }
    void writeLog();

    // The refresh clock reached refresh (its tick), at that moment; from any thread.
    void ticked(uint32_t refresh, Clock::time_point at);
    // The clock stood still (a pause): its place in time is found anew from the next ticks.
    void clockHeld();
    // The show's picture for refresh; rgb where its colours are not the palette's (gentle).
    void picture(uint32_t refresh, const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb);
    // Presents for the display refreshes that have come, on the pacer's own timer; returns when
    // the next one is due (Clock::time_point::max() while nothing is paced).
    Clock::time_point presentDue();
    // Display refresh vblank, which begins at: what it shows (a display that keeps its own time,
    // as the page's animation frames). False while the show's clock is not running.
    bool showAt(uint64_t vblank, Clock::time_point at);

private:
    struct Stored {
        uint32_t refresh = 0;
        bool filled = false;
        uint64_t serial = 0;      // the same for pictures that look the same
        bool ownColours = false;  // rgb holds the colours shown, not the palette
        bool inLinearLight = false;  // linear holds them, for a blend
        std::vector<uint8_t> pixels, palette, rgb;
        std::vector<uint16_t> linear;
    };
    bool paced() const { return hz_ > 0; }
    double showOrigin();  // seconds of Clock at which show refresh 0 began; < 0 unknown
    Stored* latestFor(uint32_t refresh);
    const uint16_t* linearLightOf(Stored& s);
    bool showChosen(uint64_t vblank, double time);
    double showTime(Clock::time_point at, double origin) const;
    void logLine(uint64_t vblank, double time);

    Motion motion_;
    Show show_;
    double hz_ = 0;
    bool vsync_ = false;
    std::array<Stored, 4> store_;
    size_t newest_ = 0;
    uint64_t serial_ = 0;

    std::mutex originMutex_;
    double origin_ = -1;

    bool displayStarted_ = false;
    Clock::time_point displayOrigin_;
    uint64_t vblank_ = 0;
    // What the display shows: its first refresh's picture, the second mixed in by weight.
    PacedPicture onScreen_;
    uint64_t onScreenSerials_[2] = {0, 0};
    double onScreenWeight_ = -1;  // none yet
    std::vector<uint8_t> mixed_;

    std::string logPath_;
    std::string log_;
};

}  // namespace platform
