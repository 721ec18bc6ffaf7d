// The live back end: velk's window (the frame buffer at 4:3, sharp at any size), keys from it,
// and the live sound kit. Alt+Enter toggles fullscreen; F12 saves screenshots; Pause or P holds
// picture and music together until pressed again (Esc still ends the show, and the pause).
// Ctrl+C, SIGTERM and SIGHUP close the window, stop the audio and end the process with status
// 128 + the signal's number.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/live/live_kit.h"
#include "safety/gentle.h"
#include "platform/live/live_window.h"
#include "platform/platform.h"

namespace platform {

// The window velk opens: 0x0 is the largest whole multiple of 320x240 that fits the desktop.
// gentle: the picture through the gentle view (safety/gentle.h).
struct LiveWindowOptions { bool fullscreen = false; int width = 0; int height = 0; bool gentle = false; };

class LiveMachine : public Machine {
public:
    explicit LiveMachine(LiveWindowOptions window = {});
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
    // "renderer" or "surface" while the window is open (see live_window.h), else "none".
    const char* presentation() const { return window_ ? window_->presentation() : "none"; }
    bool paused() const { return paused_; }
    // Lets go of the window and the audio and ends the process with status: through exit(),
    // unless the sound output was left stuck (see LiveSoundKit::leftStuck()).
    [[noreturn]] void endProcess(int status);

private:
    void pumpEvents();
    void handleKey(int key, uint16_t modifiers, bool repeat);
    void setPaused(bool on);
    void showAgain(bool whole);

    LiveWindowOptions windowOptions_;
    std::unique_ptr<LiveWindow> window_;
    std::atomic<bool> windowOpen_{false};  // window_, as the signal watcher may read it
    std::deque<uint8_t> keys_;
    bool paused_ = false;
    bool pictureShown_ = false;  // the window shows shownPixels_ through shownPalette_
    uint8_t shownPixels_[320 * 200] = {};
    uint8_t shownPalette_[768] = {};
    std::unique_ptr<safety::GentleView> gentle_;
    std::vector<uint8_t> gentleRgb_;  // the gentle view's picture, when it differs from the show's
    bool gentleShown_ = false;        // the window shows gentleRgb_
    int screenshotNumber_ = 0;

    std::mutex tickMutex_;
    std::condition_variable tickSignal_;
    LiveSoundKit kit_;
};

}  // namespace platform
