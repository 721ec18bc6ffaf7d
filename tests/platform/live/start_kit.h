// The live sound kit started as the show starts it, playing the tests' song (4 patterns) from
// the current directory on the audio clock, through the output SDL_AUDIODRIVER names.
#pragma once

#include <cstdlib>

#include "fixtures/fixture_song.h"
#include "platform/platform.h"

// False if a step fails, or if the output chosen is not (sound) or is ("No sound") silent.
inline bool startKit(platform::SoundKit& kit, const char* driver, bool sound, void (*tick)())
{
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("VELK_CLOCK", "steady", 1);  // the audio clock, whatever the load on the machine
    int chosen = -1;
    bool synchronised = false;
    kit.setDefaults();
    return writeFixture(fixtureSong(4)) && kit.detect(chosen) == platform::kitOk &&
           kit.isNoSound(chosen) == !sound && kit.measureRefresh(synchronised) == platform::kitOk &&
           kit.initialise() == platform::kitOk && kit.loadModule("velk.s3m") == platform::kitOk &&
           kit.startRefreshTimer(tick) == platform::kitOk && kit.play() == platform::kitOk;
}
