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
}
