/*
 * Holds each picture back until the next one, or finish, shows how long it stayed up, then hands
 * it to take_ for the chosen refreshes in that span. With choices 0, 10, 20 and pictures at 5 and
 * 12, only 10 is taken, with the picture from 5.
 */
#include "screen_sampler.h"

#include <utility>

ScreenSampler::ScreenSampler(uint32_t first, uint32_t step, uint32_t last, Take take)
    : next_(first), step_(step), last_(last), take_(std::move(take))
{
}

void ScreenSampler::present(uint32_t refresh, int scene, const uint8_t* pixels, const uint8_t* palette,
                            const uint8_t* shown)
{
    // A picture presented after a chosen refresh: the one before it was on screen then.
    if (pending_ && refresh > 0)
        takeUpTo(refresh - 1);
    latest_.refresh = refresh;
    latest_.scene = scene;
    latest_.pixels.assign(pixels, pixels + 64000);
    latest_.palette.assign(palette, palette + 768);
    if (shown)
        latest_.rgb.assign(shown, shown + 320 * 200 * 3);
    else
        latest_.rgb.clear();
    pending_ = true;
}

void ScreenSampler::finish()
{
    if (pending_)
        takeUpTo(latest_.refresh);
    pending_ = false;
}

void ScreenSampler::takeUpTo(uint64_t refresh)
{
    // Choices before the held picture's own refresh are passed over without a call. next_ has 64
    // bits, so adding step_ cannot wrap around below last_.
    for (; next_ <= refresh && next_ <= last_; next_ += step_)
        if (next_ >= latest_.refresh)
            take_(static_cast<uint32_t>(next_), latest_);
}
