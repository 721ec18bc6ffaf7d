// What both sound kits do the same way around the shared module player: loading, playback,
// stopping, freeing and the status of the row heard. A kit adds its outputs and its clock, and
// says how many samples of the stream have been heard.
#pragma once

#include <cstdint>

#include "platform/sound/module_player.h"
#include "platform/platform.h"

namespace platform {

class PlayerKit : public SoundKit {
public:
    int loadModule(const char* path) override { return player_.load(path); }
    void startAt(Status start) override { start_ = start; }
    int songPace(int& speed, int& tempo) override { return player_.pace(speed, tempo); }
    int play() override { return player_.play(rate_, interpolation_, start_); }
    int status(Status& out) override
    {
        out = player_.heardRow(heardSamples());
        return kitOk;
    }
    int stop() override
    {
        player_.stop();
        return kitOk;
    }
    int freeModule() override
    {
        player_.release();
        return kitOk;
    }

protected:
    // Samples of the player's stream that have reached the listener; never decreases.
    virtual uint64_t heardSamples() = 0;

    ModulePlayer player_;
    int rate_ = 44100;
    Interpolation interpolation_ = Interpolation::linear;
    Status start_ = {0, 0};
};

}  // namespace platform
