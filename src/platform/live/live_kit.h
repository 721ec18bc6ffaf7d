// The live sound kit: the shared module player mixed in SDL2's audio callback. While sound plays
// the refresh clock follows the samples actually played (70 refreshes per second of them), so
// pictures and music share one time base; with "No sound", or when the clock was found unsteady,
// a monotonic 70 Hz timer drives it. The clock runs on a thread of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/live/audio_outputs.h"
#include "platform/player_kit.h"

namespace platform {

class LiveSoundKit : public PlayerKit {
public:
    // afterTick runs on the clock's thread right after each tick, so that waiters wake up.
    explicit LiveSoundKit(std::function<void()> afterTick) : afterTick_(std::move(afterTick)) {}
    ~LiveSoundKit() override;

    void setDefaults() override;
    int detect(int& output) override;
    bool isNoSound(int output) const override { return output == noSoundOutput; }
    bool setupDialogue() override;
    int measureRefresh(bool& synchronised) override;
    int initialise() override;
    int startRefreshTimer(void (*tick)()) override;
    int close() override;

protected:
    uint64_t heardSamples() override;

private:
    using Clock = std::chrono::steady_clock;

    static void audioCallback(void* kit, uint8_t* stream, int bytes);
    void audioClockLoop();
    void timerClockLoop();
    void tick();

    std::function<void()> afterTick_;
    std::vector<AudioOutput> outputs_;
    SoundSettings settings_;
    bool synchronised_ = true;
    // The refresh period the measurement checks and the timer holds.
    static constexpr std::chrono::microseconds period_{1'000'000 / 70};

    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 while none is open
    bool audioStarted_ = false;
    // Samples between the end of what the callback hands over and what is heard: the device's
    // own buffer for a sound card, none for SDL's dummy and disk outputs.
    int64_t latency_ = 0;

    // Where the heard position stood when the last callback ran, and how far it can get before
    // the next one.
    std::mutex anchorMutex_;
    bool anchored_ = false;
    int64_t anchorSample_ = 0;
    Clock::time_point anchorTime_;
    int64_t anchorLimit_ = 0;
    uint64_t heard_ = 0;

    void (*tick_)() = nullptr;
    std::atomic<bool> running_{false};
    std::thread clock_;
    std::vector<int16_t> silentMix_;  // "No sound": the timer's refresh of samples, mixed and dropped
};

}  // namespace platform
