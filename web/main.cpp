// velk in a page: the show on the web back end. The page calls main once the data is in place
// and the start button has opened the audio; with --gentle (the page's switch) the picture goes
// through the gentle view.
#include <emscripten.h>
#include <cstring>

#include "driver/show.h"
#include "music/clock.h"
#include "platform/web/web_machine.h"

namespace {

platform::WebMachine& webMachine()
{
    static platform::WebMachine machine;
    return machine;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--gentle") == 0) {
        webMachine().useGentleView();
        --argc;
    }
    platform::useMachine(webMachine());
    return showMain(argc);
}

// What the page (and its tests) may read of the show's state.
extern "C" {
EMSCRIPTEN_KEEPALIVE int velkScene() { return runningScene(); }
EMSCRIPTEN_KEEPALIVE uint32_t velkFrameCount() { return frameCount.load(); }
EMSCRIPTEN_KEEPALIVE uint32_t velkSongPosition() { return songPosition; }
EMSCRIPTEN_KEEPALIVE uint32_t velkSongRow() { return songRow; }
EMSCRIPTEN_KEEPALIVE int velkGentle() { return webMachine().gentle() ? 1 : 0; }
// The page's keys (and its controls, which press the keys they stand for): the page writes the
// key's name into velkKeyName (ccall would take the sleeping show's place), then calls
// velkKeyDown, 1 when the show took it.
EMSCRIPTEN_KEEPALIVE char* velkKeyName()
{
    static char name[32];
    return name;
}
EMSCRIPTEN_KEEPALIVE int velkKeyDown(int alt, int ctrlOrMeta, int repeat)
{
    return webMachine().keyDown(velkKeyName(), alt != 0, ctrlOrMeta != 0, repeat != 0) ? 1 : 0;
}
}
