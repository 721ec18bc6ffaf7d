// velk: plays the show in a window, with sound. Any argument but the options opens the sound
// set-up dialogue.
#include <cstdio>

#include "driver/data_location.h"
#include "driver/options.h"
#include "driver/show.h"
#include "platform/host/host.h"
#include "platform/live/audio_outputs.h"
#include "platform/live/live_machine.h"
#include "platform/live/live_window.h"

namespace {

// Returns the exit status that the usage text gives for a bad option, so that main can return it
// directly.
int badOption(const std::string& error)
{
    std::fprintf(stderr, "velk: %s\nTry 'velk --help'.\n", error.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::holdOwnConsoleAtExit();
    const ShowOptions options = parseShowOptions(argc, argv);
    // Errors come before help and version: a bad option next to --help is reported instead of the
    // help.
    if (!options.error.empty())
        return badOption(options.error);
    if (options.help || options.version) {
        if (options.help)
            std::fputs(showUsage, stdout);
        else
            std::printf("velk %s\n", versionNumber());
        return 0;
    }
    std::vector<platform::AudioOutput> outputs;
    // The outputs are listed only when an option needs them; otherwise the vector stays empty.
    if (options.listAudioDevices || !options.audioDevice.empty())
        outputs = platform::listAudioOutputs();
    if (options.listAudioDevices) {
        for (const platform::AudioOutput& output : outputs)
            std::printf("%s\n", output.label.c_str());
        return 0;
    }
    // chosen may point into outputs, which must therefore not grow after this. --no-sound wins
    // over --audio-device: its entry makes chosen non-null, so the name is not looked up and the
    // check below passes.
    const platform::AudioOutput* chosen = options.noSound ? &outputs.emplace_back(platform::AudioOutput{"", "", "No sound"})
                                                          : platform::findAudioOutput(outputs, options.audioDevice);
    if (!options.audioDevice.empty() && !chosen)
        return badOption("no sound output is called \"" + options.audioDevice + "\" (velk --list-audio-devices lists them)");
    // Comes after the help, the listing and the option errors, so those are answered without
    // asking for a display.
    platform::requireDisplay();
    ShowSetup setup;
    setup.firstScene = options.scene;
    findShowFiles(setup, options.dataDirectory, installedDataDirectory());
    std::fputs(songNotFoundNote(setup, options.dataDirectory, installedDataDirectory()).c_str(), stderr);
    // The note is empty when there were no other arguments, and then nothing is printed.
    std::fputs(otherArgumentNote(options, chosen != nullptr).c_str(), stderr);
    platform::LiveWindowOptions window{options.fullscreen, options.windowWidth, options.windowHeight, options.gentle};
    window.motion = options.blend ? platform::Motion::blend : platform::Motion::nearest;
    window.desktopRefresh = options.desktopRefresh;
    window.vrr = options.vrr;
    platform::LiveMachine machine(window);
    if (chosen)
        machine.liveSoundKit().choose(*chosen);
    machine.liveSoundKit().setVolume(options.volume);
    platform::useMachine(machine);
    // The count is passed as an argc would be, the program's name included: two arguments that are
    // not options give 3, options alone give 1.
    machine.endProcess(showMain(1 + options.otherArguments, setup));
}
