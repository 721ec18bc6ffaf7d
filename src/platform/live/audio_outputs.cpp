/*
 * Lists the sound outputs by starting SDL's audio drivers one after another, with standard error
 * pointed at the null device until the guard object goes out of scope.
 */
#include "platform/live/audio_outputs.h"

#include <SDL.h>
#include <cstdio>
#include <unistd.h>

#include "platform/host/host.h"

namespace platform {

std::vector<AudioOutput> listAudioOutputs()
{
    std::vector<AudioOutput> outputs = {{"", "", "No sound"}};
    QuietStandardError quiet;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string driver = SDL_GetAudioDriver(i);
        // SDL stops the driver started before this one, so a single SDL_AudioQuit after the loop
        // is enough.
        if (SDL_AudioInit(driver.c_str()) != 0)
            continue;
        outputs.push_back({driver, "", driver + ": default output"});
        // A driver that lists one device lists its default again.
        const int devices = SDL_GetNumAudioDevices(0);
        for (int d = 0; devices > 1 && d < devices; ++d)
            if (const char* name = SDL_GetAudioDeviceName(d, 0))
                outputs.push_back({driver, name, driver + ": " + name});
    }
    SDL_AudioQuit();
    return outputs;
}

QuietStandardError::QuietStandardError() : saved_(dup(STDERR_FILENO))
{
    // Text still buffered belongs to the real standard error and must leave before the descriptor
    // changes.
    std::fflush(stderr);
    const int null = openNullDevice();
    if (saved_ >= 0 && null >= 0)
        dup2(null, STDERR_FILENO);
    if (null >= 0)
        ::close(null);
}

QuietStandardError::~QuietStandardError()
{
    // dup failed, so the constructor redirected nothing.
    if (saved_ < 0)
        return;
    dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace platform
