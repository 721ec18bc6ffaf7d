// FLC opening and many frames of decoding on a hostile animation; the last picture also drawn
// as the balls scene's dot layer, which reads a picture of any size and values.
#include <algorithm>
#include <vector>

#include "anim/flc.h"
#include "anim/flc_format.h"
#include "display/display.h"
#include "fuzz_files.h"
#include "scenes/balls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Pictures of up to 16,384 pixels, more than the show's largest (144 x 90): every decoder path
    // is there, and a run stays fast (up to 200 frames of full-picture chunks on pictures of up
    // to 16 MB would take seconds for one input under the sanitizers).
    constexpr int64_t largestPicture = 1 << 14;
    if (size >= 12 && static_cast<int64_t>(flc::readSignedWord(data + 8)) * flc::readSignedWord(data + 10) > largestPicture)
        return 0;
    const std::string& path = writeInput(".flc", data, size);
    FlcAnimation* animation = flcOpen(path.c_str());
    if (!animation)
        return 0;
    // Past the wrap and back again, however the frames are counted, for up to 23 frames: longer
    // animations wrap the same way, and hundreds of calls would cost more than all the rest.
    const int calls = std::clamp(2 * animation->frameTotal + 3, 3, 50);
    for (int i = 0; i < calls; ++i)
        flcNextFrame(animation);
    // The dot layer draws a whole screen, about a millisecond under the sanitizers (more than all
    // the rest of a run), and reads the picture the same way every time: one input in 64, still
    // dozens a second, is enough.
    if (size % 64 == 0) {
        static const std::vector<uint8_t> sprites(ballSpriteCount * ballSpriteBytes, 1);
        static std::vector<uint8_t> frame(screenSize);
        ballsDrawDots(frame.data(), sprites.data(), animation);
    }
    flcClose(animation);
    return 0;
}
