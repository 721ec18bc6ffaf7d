#include "platform/web/web_kit.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/kit_codes.h"
#include "platform/refresh_check.h"
#include "platform/refresh_samples.h"

// The page's audio (web/audio.js) is Module.velkAudio, made by the start button's click: browsers
// let a page start sound only after a gesture.
EM_JS(int, pageAudioRate, (), { return Module.velkAudio ? Module.velkAudio.rate() : 0; });
EM_JS(void, pageAudioStart, (), { Module.velkAudio.start(); });
EM_JS(void, pageAudioStop, (), { Module.velkAudio.stop(); });
EM_JS(void, pageAudioPause, (bool on), { Module.velkAudio.pause(on); });
EM_JS(double, pageAudioAhead, (), { return Module.velkAudio.ahead(); });
EM_JS(double, pageAudioHeard, (), { return Module.velkAudio.heard(); });
EM_JS(void, pageAudioQueue, (const int16_t* samples, int frames), {
    Module.velkAudio.queue(HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * frames));
});

namespace platform {

namespace {

constexpr double refreshMs = 1000.0 / refreshRate;
// What the queue holds ahead of the listener: more than the longest pause between two waits of
// the show (a frame of the heaviest scene, the browser's own work). The show sees the row heard,
// so the queue costs no sync; only the sound goes on that long after Esc.
constexpr double queueSeconds = 0.15;
constexpr int blockFrames = 2048;

}  // namespace

void WebSoundKit::setDefaults()
{
    output_ = noSound;
    synchronised_ = true;
    rate_ = 44100;
    interpolation_ = Interpolation::linear;
}

int WebSoundKit::detect(int& output)
{
    const int rate = pageAudioRate();
    output = rate > 0 ? pageAudio : noSound;
    if (rate > 0)
        rate_ = rate;
    output_ = output;
    return kitOk;
}

int WebSoundKit::measureRefresh(bool& synchronised)
{
    // A hidden tab or a machine that cannot keep up fails it.
    double due = emscripten_get_now();
    synchronised_ = refreshSteady(
        [&] {
            due += refreshMs;
            emscripten_sleep(static_cast<unsigned>(std::max(0.0, std::ceil(due - emscripten_get_now()))));
            return emscripten_get_now() - due;
        },
        refreshMs / 2);
    synchronised = synchronised_;
    return kitOk;
}

int WebSoundKit::initialise()
{
    if (output_ == pageAudio && pageAudioRate() != rate_)
        return kitDeviceNotAvailable;  // the page closed its audio since detection
    return kitOk;
}

int WebSoundKit::startRefreshTimer(void (*tick)())
{
    tick_ = tick;
    ticks_ = 0;
    streamStart_ = heard_ = queued_ = player_.mixed();
    timerStart_ = pausedAt_ = emscripten_get_now();
    if (output_ == pageAudio && !paused_)
        pageAudioStart();
    return kitOk;
}

void WebSoundKit::pause(bool on)
{
    if (on == paused_)
        return;
    paused_ = on;
    const double now = emscripten_get_now();
    if (on)
        pausedAt_ = now;
    else
        timerStart_ += now - pausedAt_;
    // The audio's own clock, which the show follows, stands still with the output.
    if (tick_ && output_ == pageAudio)
        pageAudioPause(on);
}

int WebSoundKit::close()
{
    if (tick_ && output_ == pageAudio)
        pageAudioStop();
    tick_ = nullptr;
    return kitOk;
}

void WebSoundKit::feedAudio()
{
    block_.resize(2 * blockFrames);
    while (pageAudioAhead() < queueSeconds) {
        player_.mix(block_.data(), blockFrames);
        pageAudioQueue(block_.data(), blockFrames);
        queued_ += blockFrames;
    }
}

uint64_t WebSoundKit::heardSamples()
{
    if (output_ != pageAudio)
        return player_.mixed();
    // The page counts the samples heard since it started on the audio clock.
    const auto heard = streamStart_ + static_cast<uint64_t>(std::max(0.0, pageAudioHeard()));
    heard_ = std::clamp(heard, heard_, queued_);
    return heard_;
}

// Samples since the clock started on the time base the refreshes follow: heard ones, or the
// timer's share of the rate.
uint64_t WebSoundKit::clockSamples()
{
    if (output_ == pageAudio && synchronised_)
        return heardSamples() - streamStart_;
    const double elapsed = std::max(0.0, (paused_ ? pausedAt_ : emscripten_get_now()) - timerStart_);
    return static_cast<uint64_t>(elapsed * rate_ / 1000);
}

double WebSoundKit::service()
{
    if (!tick_)
        return 0;
    if (output_ == pageAudio)
        feedAudio();
    for (uint64_t now = clockSamples(); refreshEnd(ticks_ + 1, rate_) <= now;) {
        ++ticks_;
        if (output_ != pageAudio) {
            // Without an output the song still moves on, one refresh of samples per tick.
            const size_t frames = refreshEnd(ticks_, rate_) - refreshEnd(ticks_ - 1, rate_);
            block_.resize(2 * frames);
            player_.mix(block_.data(), frames);
        }
        tick_();
    }
    const uint64_t next = refreshEnd(ticks_ + 1, rate_) - std::min(refreshEnd(ticks_ + 1, rate_), clockSamples());
    return static_cast<double>(next) * 1000 / rate_;
}

}  // namespace platform
