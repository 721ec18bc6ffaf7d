// velk: plays the show in a window, with sound. Any argument but the options opens the sound
// set-up dialogue.
#include <cstdio>
#include <filesystem>

#include "driver/data_location.h"
#include "driver/options.h"
#include "driver/show.h"
#include "platform/host/host.h"
#include "platform/live/live_machine.h"

int main(int argc, char** argv)
{
    const ShowOptions options = parseShowOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "velk: %s\nTry 'velk --help'.\n", options.error.c_str());
        return 2;
    }
    if (options.help || options.version) {
        if (options.help)
            std::fputs(showUsage, stdout);
        else
            std::printf("velk %s\n", versionNumber());
        return 0;
    }
    ShowSetup setup;
    setup.firstScene = options.scene;
    findShowFiles(setup, options.dataDirectory, installedDataDirectory());
    // The kit's report of a missing song names no file: say which, where the user chose it.
    if (!options.dataDirectory.empty() && !std::filesystem::is_regular_file(setup.song))
        std::fprintf(stderr, "velk: %s: no such file (--data %s)\n", setup.song.c_str(), options.dataDirectory.c_str());
    platform::LiveWindowOptions window{options.fullscreen, options.windowWidth, options.windowHeight, options.gentle};
    window.motion = options.blend ? platform::Motion::blend : platform::Motion::nearest;
    window.desktopRefresh = options.desktopRefresh;
    window.vrr = options.vrr;
    platform::LiveMachine machine(window);
    platform::useMachine(machine);
    machine.endProcess(showMain(1 + options.otherArguments, setup));
}
