// velk in a page: the show on the web back end. The page calls main once the data is in place
// and the start button has opened the audio.
#include <emscripten.h>

#include "driver/show.h"
#include "music/clock.h"
#include "platform/web/web_machine.h"

int main(int argc, char**)
{
    static platform::WebMachine machine;
    platform::useMachine(machine);
    return showMain(argc);
}

// What the page (and its tests) may read of the show's state.
extern "C" {
EMSCRIPTEN_KEEPALIVE int velkScene() { return runningScene(); }
EMSCRIPTEN_KEEPALIVE uint32_t velkFrameCount() { return frameCount.load(); }
EMSCRIPTEN_KEEPALIVE uint32_t velkSongPosition() { return songPosition; }
EMSCRIPTEN_KEEPALIVE uint32_t velkSongRow() { return songRow; }
}
