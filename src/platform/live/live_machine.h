// The live back end: an SDL2 window showing the frame buffer at 4:3, sharp at any size, keys from
// it, and the live sound kit. Alt+Enter toggles fullscreen; F12 saves screenshots.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/live/live_kit.h"
#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// 320x200 palette indices to 0xAARRGGBB, rows pitch pixels apart.
void expandFrame(const uint8_t* pixels, const uint8_t* palette, uint32_t* argb, int pitch);

// Where the 4:3 picture lies in an output of the given size: centred, as large as fits.
struct PictureRect {
    int x, y, w, h;
};
PictureRect pictureRect(int outputWidth, int outputHeight);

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

    // Writes velk-shot-NNN.png (the 320x200 picture) and velk-shot-NNN-4x3.png (the picture as the
    // window shows it) into the current directory; returns their names, or none on failure.
    std::vector<std::string> saveScreenshot();

private:
    void pumpEvents();
    void drawPicture();
    std::vector<uint8_t> readWindowPicture(int& width, int& height);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;   // 320x200, scaled by nearest neighbour
    SDL_Texture* enlarged_ = nullptr;  // whole multiples of 320x200, scaled linearly to the window
    int enlargedWidth_ = 0;
    int enlargedHeight_ = 0;
    std::deque<uint8_t> keys_;
    bool pictureShown_ = false;  // the window shows shownPixels_ through shownPalette_
    uint8_t shownPixels_[320 * 200] = {};
    uint8_t shownPalette_[768] = {};
    int screenshotNumber_ = 0;

    std::mutex tickMutex_;
    std::condition_variable tickSignal_;
    LiveSoundKit kit_;
};

}  // namespace platform
