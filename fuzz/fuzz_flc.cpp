// FLC opening and many frames of decoding on a hostile animation.
#include <algorithm>

#include "anim/flc.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeInput(".flc", data, size);
    FlcAnimation* animation = flcOpen(path.c_str());
    if (!animation)
        return 0;
    // Past the wrap and back again, however the frames are counted.
    const int calls = std::clamp(2 * animation->frameTotal + 3, 3, 200);
    for (int i = 0; i < calls; ++i)
        flcNextFrame(animation);
    flcClose(animation);
    return 0;
}
