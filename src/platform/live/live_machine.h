// The live back end: an SDL2 window showing the frame buffer with a 4:3 aspect, keys from it, and
// the live sound kit. Alt+Enter toggles fullscreen; F12 writes a PNG screenshot.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/live/live_kit.h"
#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class LiveMachine : public Machine {
public:
    LiveMachine();
    ~LiveMachine() override;

    void graphicsMode(bool on) override;
    void present(const uint8_t* pixels, const uint8_t* palette) override;
    bool keyWaiting() override;
    uint8_t readKey() override;
    void waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen) override;
    SoundKit& soundKit() override { return kit_; }

private:
    void pumpEvents();
    void saveScreenshot();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::deque<uint8_t> keys_;
    uint8_t shownPixels_[320 * 200] = {};
    uint8_t shownPalette_[768] = {};
    int screenshotNumber_ = 0;

    std::mutex tickMutex_;
    std::condition_variable tickSignal_;
    LiveSoundKit kit_;
};

}  // namespace platform
