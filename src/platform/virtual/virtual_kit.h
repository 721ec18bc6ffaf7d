// The virtual sound kit: the shared module player without a sound card. Each virtual refresh
// mixes exactly that refresh's samples (rate / 70, the fraction carried) and then ticks, so the
// song status follows the music deterministically; the samples can go to a sink (a WAV file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/sound/player_kit.h"

namespace platform {

struct VirtualSoundOptions {
    // Detection finds an output; false makes it report "No sound" (and so bring up the dialogue).
    bool outputFound = true;
    // The dialogue's answer.
    bool dialogueConfirms = true;
    // The refresh measurement succeeds; false makes the show warn and wait for a key.
    bool steadyClock = true;
    int rate = 44100;
    // Every refresh's samples, stereo pairs, from the refresh timer's start.
    std::function<void(const int16_t* samples, size_t frames)> audioSink;
};

class VirtualSoundKit : public PlayerKit {
public:
    explicit VirtualSoundKit(VirtualSoundOptions options = {}) : options_(std::move(options)) { rate_ = options_.rate; }

    void setDefaults() override { ticks_ = 0; }
    int detect(int& output) override;
    bool isNoSound(int output) const override { return output == noSound; }
    bool setupDialogue() override;
    int measureRefresh(bool& synchronised) override;
    int initialise() override { return kitOk; }
    int startRefreshTimer(void (*tick)()) override;
    int close() override;

    // One refresh: its samples, then the timer's tick. False when no timer runs.
    bool refresh();
    int dialoguesShown() const { return dialogues_; }
    // How often the song heard so far has played to its end and started over.
    int songLoops() const { return loops_; }

protected:
    uint64_t heardSamples() override { return player_.mixed(); }

private:
    static constexpr int noSound = 0;
    static constexpr int virtualOutput = 1;

    VirtualSoundOptions options_;
    void (*tick_)() = nullptr;
    uint64_t ticks_ = 0;
    std::vector<int16_t> samples_;
    int dialogues_ = 0;
    int loops_ = 0;
};

}  // namespace platform
