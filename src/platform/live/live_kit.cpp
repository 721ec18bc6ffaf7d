#include "platform/live/live_kit.h"

#include <chrono>

namespace platform {

namespace {
constexpr auto refreshPeriod = std::chrono::nanoseconds(1'000'000'000 / 70);
}

LiveSoundKit::~LiveSoundKit() { close(); }

int LiveSoundKit::detect(int& output)
{
    output = 0;
    return 0;
}

int LiveSoundKit::measureRefresh(bool& synchronised)
{
    synchronised = true;
    return 0;
}

int LiveSoundKit::startRefreshTimer(void (*tick)())
{
    running_ = true;
    clock_ = std::thread([this, tick] {
        auto next = std::chrono::steady_clock::now();
        while (running_) {
            next += refreshPeriod;
            std::this_thread::sleep_until(next);
            if (!running_)
                break;
            tick();
            afterTick_();
        }
    });
    return 0;
}

int LiveSoundKit::status(Status& out)
{
    out = {0, 0};
    return 0;
}

int LiveSoundKit::close()
{
    running_ = false;
    if (clock_.joinable())
        clock_.join();
    return 0;
}

}  // namespace platform
