// The live sound kit: the shared module player mixed in SDL2's audio callback. While sound plays
// the refresh clock follows the samples actually played (70 refreshes per second of them), so
// pictures and music share one time base; with "No sound", or when the clock was found unsteady,
// a monotonic 70 Hz timer drives it. The clock runs on a thread of its own. A pause holds the
// clock and the sound together. An output that goes away during the show (its driver reports it
// lost, or it takes no samples for two seconds) leaves the show on the 70 Hz timer, in step,
// with one line on standard error.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/live/audio_outputs.h"
#include "platform/sound/player_kit.h"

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

    // Holds the clock and the sound (true) or lets them go on from where they stood (false).
    // Called from the machine's thread, at any time from set-up to close.
    void pause(bool on);

    // Whether close() left a stuck output open, with its thread and whatever stdio stream its
    // driver writes through (SDL's disk output): a stream exit() would flush, and wait on, for
    // ever.
    bool leftStuck() const { return leftStuck_; }

protected:
    uint64_t heardSamples() override;

private:
    using Clock = std::chrono::steady_clock;

    // What SDL's audio thread is handed: the kit, while it takes callbacks. A device left open
    // on a stuck driver keeps its thread, and so this, to the end of the process.
    struct CallbackGate {
        std::mutex mutex;
        LiveSoundKit* kit = nullptr;
    };

    static void audioCallback(void* gate, uint8_t* stream, int bytes);
    void mixForDevice(uint8_t* stream, int bytes);
    void clockLoop();
    bool followsAudio() const { return device_ && synchronised_ && !lost_; }
    uint64_t wallSamples();
    void watchDevice();
    void keepMixed(uint64_t heard);
    void tick();

    std::function<void()> afterTick_;
    std::vector<AudioOutput> outputs_;
    SoundSettings settings_;
    bool synchronised_ = true;
    // The refresh period the measurement checks and the timer holds.
    static constexpr std::chrono::microseconds period_{1'000'000 / 70};

    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 while none is open
    std::unique_ptr<CallbackGate> gate_;  // the device's, while one is open
    bool audioStarted_ = false;
    // Samples between the end of what the callback hands over and what is heard: the device's
    // own buffer for a sound card, none for SDL's dummy and disk outputs.
    int64_t latency_ = 0;
    std::atomic<bool> lost_{false};  // the output went away; the clock thread mixes from then on
    bool stalled_ = false;           // ...and its driver may be stuck: it is not closed
    bool leftStuck_ = false;

    // Where the heard position stood when the last callback ran, and how far it can get before
    // the next one; heard_ is the status's position, the clock thread's once no output plays.
    std::mutex anchorMutex_;
    bool anchored_ = false;
    int64_t anchorSample_ = 0;
    Clock::time_point anchorTime_;
    int64_t anchorLimit_ = 0;
    uint64_t heard_ = 0;
    Clock::time_point lastCallback_;  // or when the output was last told to play

    // The clock thread's state: the pause, and the 70 Hz timer's samples (wallBase_ at
    // wallStart_, standing still from pausedAt_ while paused).
    std::mutex clockMutex_;
    std::condition_variable clockWake_;
    bool paused_ = false;
    Clock::time_point pausedAt_;
    Clock::time_point wallStart_;
    uint64_t wallBase_ = 0;

    void (*tick_)() = nullptr;
    std::atomic<bool> running_{false};
    std::thread clock_;
    std::vector<int16_t> unheardMix_;  // without an output: the song mixed and dropped
};

}  // namespace platform
