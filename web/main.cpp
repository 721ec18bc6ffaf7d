// velk in a page: the show on the web back end. The page calls main once the data is in place
// and the start button has opened the audio; with --gentle (the page's switch) the picture goes
// through the gentle view, with --motion blend (the page's other switch) the two pictures around
// each of the display's frames are mixed.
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
    int shown = 1;  // the arguments left for the show: any opens the sound set-up
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gentle") == 0) {
            webMachine().useGentleView();
        } else if (std::strcmp(argv[i], "--motion") == 0 && i + 1 < argc && std::strcmp(argv[i + 1], "blend") == 0) {
            webMachine().useBlend();
            ++i;
        } else {
            ++shown;
        }
    }
    platform::useMachine(webMachine());
    return showMain(shown);
}

// What the page (and its tests) may read of the show's state.
extern "C" {
EMSCRIPTEN_KEEPALIVE int velkScene() { return runningScene(); }
EMSCRIPTEN_KEEPALIVE uint32_t velkFrameCount() { return frameCount.load(); }
EMSCRIPTEN_KEEPALIVE uint32_t velkSongPosition() { return songPosition; }
EMSCRIPTEN_KEEPALIVE uint32_t velkSongRow() { return songRow; }
EMSCRIPTEN_KEEPALIVE int velkGentle() { return webMachine().gentle() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int velkBlend() { return webMachine().blend() ? 1 : 0; }
// The page's animation frame, on a display of hz frames a second (web/pacing.js).
EMSCRIPTEN_KEEPALIVE void velkPaint(double hz) { webMachine().paint(hz); }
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
