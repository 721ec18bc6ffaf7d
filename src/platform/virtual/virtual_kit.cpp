#include "platform/virtual/virtual_kit.h"

#include "platform/kit_codes.h"

namespace platform {

namespace {
constexpr uint32_t refreshRate = 70;
}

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

int VirtualSoundKit::measureRefresh(uint32_t& period, bool& synchronised)
{
    period = 1'000'000 / refreshRate;
    synchronised = options_.steadyClock;
    return kitOk;
}

int VirtualSoundKit::startRefreshTimer(uint32_t, void (*tick)())
{
    tick_ = tick;
    ticks_ = 0;
    return kitOk;
}

int VirtualSoundKit::status(Status& out)
{
    out = player_.heardRow(player_.mixed());
    return kitOk;
}

int VirtualSoundKit::stop()
{
    player_.stop();
    return kitOk;
}

int VirtualSoundKit::freeModule()
{
    player_.release();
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
    const uint64_t rate = static_cast<uint64_t>(options_.rate);
    const size_t frames = static_cast<size_t>(rate * (ticks_ + 1) / refreshRate - rate * ticks_ / refreshRate);
    ++ticks_;
    samples_.resize(2 * frames);
    player_.mix(samples_.data(), frames);
    if (options_.audioSink)
        options_.audioSink(samples_.data(), frames);
    tick_();
    return true;
}

}  // namespace platform
