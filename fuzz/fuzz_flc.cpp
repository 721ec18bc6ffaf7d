// FLC opening and many frames of decoding on a hostile animation; the first and the last picture
// also drawn as the balls scene's dot layer, which reads a picture of any size and values (every
// frame would make a run twenty times slower).
#include <algorithm>
#include <vector>

#include "anim/flc.h"
#include "display/display.h"
#include "fuzz_files.h"
#include "scenes/balls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeInput(".flc", data, size);
    FlcAnimation* animation = flcOpen(path.c_str());
    if (!animation)
        return 0;
    static const std::vector<uint8_t> sprites(ballSpriteCount * ballSpriteBytes, 1);
    static std::vector<uint8_t> frame(screenSize);
    // Past the wrap and back again, however the frames are counted.
    const int calls = std::clamp(2 * animation->frameTotal + 3, 3, 200);
    for (int i = 0; i < calls; ++i) {
        flcNextFrame(animation);
        if (i == 0 || i == calls - 1)
            ballsDrawDots(frame.data(), sprites.data(), animation);
    }
    flcClose(animation);
    return 0;
}
