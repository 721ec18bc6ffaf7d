/*
 * Runs the sound clock by calls instead of by time: starting the timer stores the tick, and each
 * refresh mixes its samples, hands them to the sink and then ticks.
 */
#include "platform/virtual/virtual_kit.h"

#include "platform/kit_codes.h"
#include "platform/refresh_samples.h"

namespace platform {

int VirtualSoundKit::detect(int& output)
{
    output = options_.outputFound ? virtualOutput : noSound;
    return kitOk;
}

bool VirtualSoundKit::setupDialogue()
{
    ++dialogues_;
    return options_.dialogueConfirms;
}

int VirtualSoundKit::measureRefresh(bool& synchronised)
{
    synchronised = options_.steadyClock;
    return kitOk;
}

int VirtualSoundKit::startRefreshTimer(void (*tick)())
{
    tick_ = tick;
    ticks_ = 0;
    return kitOk;
}

int VirtualSoundKit::close()
{
    tick_ = nullptr;
    return kitOk;
}

bool VirtualSoundKit::refresh()
{
    if (!tick_)
        return false;
    // Differences of running totals carry the fraction: at a rate of 48000, successive refreshes
    // get 685, 686 and 686 frames.
    const auto frames = static_cast<size_t>(refreshEnd(ticks_ + 1, rate_) - refreshEnd(ticks_, rate_));
    ++ticks_;
    samples_.resize(2 * frames);
    player_.mix(samples_.data(), frames);
    loops_ = player_.loopsMixed();
    if (options_.audioSink)
        options_.audioSink(samples_.data(), frames);
    // Ticking last lets the callback see this refresh's samples as already mixed.
    tick_();
    return true;
}

}  // namespace platform
