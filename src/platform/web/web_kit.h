// The web sound kit: the shared module player mixed on the page's main thread and queued on Web
// Audio a little ahead of what is heard. There are no threads: the refresh clock ticks whenever
// the show waits (service), once for every refresh of audio heard since, 70 per second of it; with
// no audio, or when the page's timer was found unsteady, a 70 Hz timer on the page's clock drives it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound/player_kit.h"

namespace platform {

class WebSoundKit : public PlayerKit {
public:
    ~WebSoundKit() override { close(); }

    void setDefaults() override;
    int detect(int& output) override;  // the page's audio, opened by its start button
    bool isNoSound(int output) const override { return output == noSound; }
    bool setupDialogue() override { return true; }  // the page offers no choice: on as detected
    int measureRefresh(bool& synchronised) override;
    int initialise() override;
    int startRefreshTimer(void (*tick)()) override;
    int close() override;

    // Holds the clock and the audio where they stand, or lets them go on.
    void pause(bool on);

    // Keeps the audio queue full and ticks every refresh that has ended; returns the milliseconds
    // until the next one ends (0 when no timer runs).
    double service();
    uint64_t ticks() const { return ticks_; }  // refreshes ticked so far

protected:
    uint64_t heardSamples() override;

private:
    static constexpr int noSound = 0;
    static constexpr int pageAudio = 1;

    void feedAudio();
    uint64_t clockSamples();

    int output_ = noSound;
    bool synchronised_ = true;
    void (*tick_)() = nullptr;
    uint64_t ticks_ = 0;
    double timerStart_ = 0;  // ms on the page's clock, for the timer
    bool paused_ = false;
    double pausedAt_ = 0;  // ms on the page's clock; the timer stands still from here while paused
    // Stream samples: where the clock started, the last heard (never decreases), the end of the
    // audio queue.
    uint64_t streamStart_ = 0;
    uint64_t heard_ = 0;
    uint64_t queued_ = 0;
    std::vector<int16_t> block_;
};

}  // namespace platform
