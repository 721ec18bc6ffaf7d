#include "platform/live/live_kit.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <system_error>

#include "platform/kit_codes.h"
#include "platform/live/setup_dialogue.h"
#include "platform/refresh_check.h"
#include "platform/refresh_samples.h"

namespace platform {

namespace {

constexpr int bufferFrames = 1024;  // 23 ms at 44,100 Hz

SDL_AudioSpec wantedSpec(int rate, SDL_AudioCallback callback, void* user)
{
    SDL_AudioSpec spec{};
    spec.freq = rate;
    spec.format = AUDIO_S16SYS;
    spec.channels = 2;
    spec.samples = bufferFrames;
    spec.callback = callback;
    spec.userdata = user;
    return spec;
}

}  // namespace

LiveSoundKit::~LiveSoundKit() { close(); }

void LiveSoundKit::setDefaults()
{
    outputs_ = {{"", "", "No sound"}};
    settings_ = SoundSettings{};
    rate_ = settings_.rate;
    interpolation_ = settings_.interpolation;
    synchronised_ = true;
}

int LiveSoundKit::detect(int& output)
{
    output = noSoundOutput;
    if (chosen_) {
        if (!chosen_->driver.empty()) {
            outputs_.push_back(*chosen_);
            output = 1;
        }
        settings_.output = output;
        return kitOk;
    }
    std::string problem;
    {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            const std::string driver = SDL_GetCurrentAudioDriver();
            SDL_AudioSpec want = wantedSpec(rate_, nullptr, nullptr), have;
            if (const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) {
                SDL_CloseAudioDevice(device);
                outputs_.push_back({driver, "", driver + ": default output"});
                output = static_cast<int>(outputs_.size()) - 1;
            } else {
                problem = driver + ": " + SDL_GetError();
            }
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            problem = SDL_GetError();  // no driver starts
        }
    }
    if (!problem.empty()) {
        detectionProblem_ = "The default sound output did not open (" + problem + "); \"No sound\" is chosen.";
        std::fprintf(stderr, "velk: the default sound output did not open (%s); \"No sound\" is chosen\n", problem.c_str());
    }
    settings_.output = output;
    return kitOk;
}

bool LiveSoundKit::setupDialogue()
{
    if (chosen_)
        return true;  // the command line answered it
    const AudioOutput detected = outputs_[settings_.output];
    outputs_ = listAudioOutputs();
    settings_.output = noSoundOutput;
    for (size_t i = 0; i < outputs_.size(); ++i)
        if (outputs_[i].driver == detected.driver && outputs_[i].device == detected.device)
            settings_.output = static_cast<int>(i);
    const bool confirmed = runSetupDialogue(outputs_, settings_, detectionProblem_);
    rate_ = settings_.rate;
    interpolation_ = settings_.interpolation;
    return confirmed;
}

int LiveSoundKit::setVolume(int percent)
{
    volume_ = std::clamp(percent, 0, 100);
    player_.setVolume(volume_);
    return volume_;
}

int LiveSoundKit::measureRefresh(bool& synchronised)
{
    Clock::time_point due = Clock::now();
    synchronised_ = refreshSteady(
        [&] {
            due += period_;
            std::this_thread::sleep_until(due);
            return Clock::now() - due;
        },
        period_ / 2);
    synchronised = synchronised_;
    return kitOk;
}

int LiveSoundKit::initialise()
{
    if (settings_.output == noSoundOutput)
        return kitOk;
    const AudioOutput& output = outputs_[settings_.output];
    QuietStandardError quiet;
    // The chosen output's driver, whichever SDL_AUDIODRIVER names (the one detection tried).
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, output.driver.c_str(), SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started)
        return kitHardwareFailure;
    audioStarted_ = true;
    gate_ = std::make_unique<CallbackGate>();
    gate_->kit = this;
    SDL_AudioSpec want = wantedSpec(rate_, audioCallback, gate_.get()), have;
    device_ = SDL_OpenAudioDevice(output.device.empty() ? nullptr : output.device.c_str(), 0, &want, &have, 0);
    if (!device_) {
        gate_.reset();
        return kitDeviceNotAvailable;
    }
    latency_ = output.driver == "dummy" || output.driver == "disk" ? 0 : have.samples;
    return kitOk;
}

int LiveSoundKit::startRefreshTimer(void (*tick)())
{
    tick_ = tick;
    {
        std::lock_guard<std::mutex> anchor(anchorMutex_);
        lastCallback_ = Clock::now();
    }
    running_ = true;
    try {
        clock_ = std::thread(&LiveSoundKit::clockLoop, this);
    } catch (const std::system_error&) {
        running_ = false;
        return kitOutOfResources;
    }
    std::lock_guard<std::mutex> lock(clockMutex_);
    if (device_ && !paused_)
        SDL_PauseAudioDevice(device_, 0);
    return kitOk;
}

void LiveSoundKit::pause(bool on)
{
    std::lock_guard<std::mutex> lock(clockMutex_);
    if (on == paused_)
        return;
    paused_ = on;
    const auto now = Clock::now();
    if (on)
        pausedAt_ = now;
    else
        wallStart_ += now - pausedAt_;
    {
        std::lock_guard<std::mutex> anchor(anchorMutex_);
        lastCallback_ = now;  // the output gets its time to come back
    }
    if (device_ && !lost_ && running_)
        SDL_PauseAudioDevice(device_, on ? 1 : 0);
    clockWake_.notify_all();
}

int LiveSoundKit::close()
{
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        running_ = false;
        clockWake_.notify_all();
    }
    if (clock_.joinable())
        clock_.join();
    // Closing waits for the driver's thread, which a stuck driver never lets go: leave it, and
    // the gate its callbacks go through (shut from here on), to the end of the process.
    if (device_ && stalled_) {
        std::lock_guard<std::mutex> lock(gate_->mutex);
        gate_->kit = nullptr;
        gate_.release();  // still reachable through the device's callback
        leftStuck_ = true;
    } else if (device_) {
        SDL_CloseAudioDevice(device_);
    }
    gate_.reset();
    device_ = 0;
    if (audioStarted_ && !stalled_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    return kitOk;
}

void LiveSoundKit::audioCallback(void* user, uint8_t* stream, int bytes)
{
    auto* gate = static_cast<CallbackGate*>(user);
    std::lock_guard<std::mutex> lock(gate->mutex);
    // Once the output is lost (a stuck driver come back) the clock thread mixes; once the kit is
    // closed there is nothing to mix.
    if (gate->kit && !gate->kit->lost_)
        gate->kit->mixForDevice(stream, bytes);
    else
        std::memset(stream, 0, static_cast<size_t>(bytes));
}

void LiveSoundKit::mixForDevice(uint8_t* stream, int bytes)
{
    const auto now = Clock::now();
    const size_t frames = static_cast<size_t>(bytes) / 4;
    const auto first = static_cast<int64_t>(player_.mixed());
    player_.mix(reinterpret_cast<int16_t*>(stream), frames);
    // What was handed over before this block is heard now, less what the device still holds.
    std::lock_guard<std::mutex> lock(anchorMutex_);
    anchored_ = true;
    anchorSample_ = first - latency_;
    anchorTime_ = now;
    anchorLimit_ = first + static_cast<int64_t>(frames) - latency_;
    lastCallback_ = now;
}

uint64_t LiveSoundKit::heardSamples()
{
    std::lock_guard<std::mutex> lock(anchorMutex_);
    if (!device_ || lost_ || !anchored_)
        return heard_;
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - anchorTime_);
    const int64_t estimate = std::min<int64_t>(anchorSample_ + since.count() * rate_ / 1'000'000, anchorLimit_);
    heard_ = std::max<int64_t>(static_cast<int64_t>(heard_), estimate);
    return heard_;
}

// Samples of the 70 Hz timer; call with clockMutex_ held.
uint64_t LiveSoundKit::wallSamples()
{
    const auto since = (paused_ ? pausedAt_ : Clock::now()) - wallStart_;
    return wallBase_ + std::chrono::duration_cast<std::chrono::microseconds>(since).count() * rate_ / 1'000'000;
}

// Goes over to the timer when the output is gone: reported lost by its driver, or silent for
// longer than any driver lets a buffer wait. Call with clockMutex_ held, not paused.
void LiveSoundKit::watchDevice()
{
    if (!device_ || lost_)
        return;
    const bool gone = SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
    const uint64_t heard = heardSamples();
    {
        std::lock_guard<std::mutex> lock(anchorMutex_);
        stalled_ = !gone && Clock::now() - lastCallback_ > std::chrono::seconds(2);
    }
    if (!gone && !stalled_)
        return;
    if (followsAudio()) {
        wallBase_ = heard;
        wallStart_ = Clock::now();
    }
    lost_ = true;
    std::fputs("velk: the sound output is gone; the show goes on without sound\n", stderr);
}

// Without an output the song still moves on: mixed up to what counts as heard, and dropped.
void LiveSoundKit::keepMixed(uint64_t heard)
{
    const uint64_t mixed = player_.mixed();
    if (mixed < heard) {
        const size_t frames = heard - mixed;
        unheardMix_.resize(2 * frames);
        player_.mix(unheardMix_.data(), frames);
    }
    std::lock_guard<std::mutex> lock(anchorMutex_);
    heard_ = std::max(heard_, heard);
}

void LiveSoundKit::tick()
{
    tick_();
    afterTick_();
}

void LiveSoundKit::clockLoop()
{
    pthread_setname_np(pthread_self(), "velk-clock");  // for per-thread CPU figures
    std::unique_lock<std::mutex> lock(clockMutex_);
    wallStart_ = pausedAt_ = Clock::now();
    const uint64_t start = followsAudio() ? heardSamples() : 0;
    for (uint64_t k = 1; running_;) {
        if (paused_) {
            clockWake_.wait(lock, [this] { return !paused_ || !running_; });
            continue;
        }
        watchDevice();
        const uint64_t due = start + refreshEnd(k, rate_);
        const uint64_t reached = followsAudio() ? heardSamples() : wallSamples();
        if (reached >= due) {
            if (!device_ || lost_)
                keepMixed(due);
            lock.unlock();
            tick();
            lock.lock();
            ++k;
            continue;
        }
        // Sleep until the refresh is reached; at least 1 ms, so that a late callback is waited
        // for without spinning.
        const auto wait = std::chrono::microseconds((due - reached) * 1'000'000 / rate_);
        clockWake_.wait_for(lock, std::clamp(wait, std::chrono::microseconds(1000), period_));
    }
}

}  // namespace platform
