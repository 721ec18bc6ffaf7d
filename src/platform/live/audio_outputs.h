// The audio outputs SDL2 offers (each driver's default and the devices it lists), after
// "No sound", and the settings the set-up dialogue chooses.
#pragma once

#include <string>
#include <vector>

#include "platform/sound/module_player.h"

namespace platform {

struct AudioOutput {
    std::string driver;  // empty for "No sound"
    std::string device;  // empty for the driver's default device
    std::string label;
};

constexpr int noSoundOutput = 0;
constexpr int mixingRates[] = {44100, 48000, 22050};

struct SoundSettings {
    int output = noSoundOutput;  // index into the output list
    int rate = mixingRates[0];
    Interpolation interpolation = Interpolation::linear;
};

// "No sound", then every output of every driver that starts. Call it while the audio subsystem
// is not running; it leaves it stopped.
std::vector<AudioOutput> listAudioOutputs();

// Keeps SDL's and its drivers' complaints (ALSA writes to standard error when a device is
// missing) out of the show's output while a device is tried.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

}  // namespace platform
