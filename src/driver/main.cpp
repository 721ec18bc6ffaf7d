// velk: plays the show in a window, with sound. Any argument but the options opens the sound
// set-up dialogue.
#include <cstdio>

#include "driver/data_location.h"
#include "driver/options.h"
#include "driver/show.h"
#include "platform/live/live_machine.h"

int main(int argc, char** argv)
{
    const ShowOptions options = parseShowOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "velk: %s\nTry 'velk --help'.\n", options.error.c_str());
        return 2;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? showUsage : showVersion(), stdout);
        return 0;
    }
    ShowSetup setup;
    setup.firstScene = options.scene;
    findShowFiles(setup, options.dataDirectory, installedDataDirectory());
    platform::LiveMachine machine({options.fullscreen, options.windowWidth, options.windowHeight});
    platform::useMachine(machine);
    machine.endProcess(showMain(1 + options.otherArguments, setup));
}
