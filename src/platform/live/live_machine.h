// The live back end: velk's window (the frame buffer at 4:3, sharp at any size), keys from it,
// and the live sound kit. Alt+Enter toggles fullscreen; F12 saves screenshots; Pause or P holds
// picture and music together until pressed again (Esc still ends the show, and the pause).
// Ctrl+C, SIGTERM and SIGHUP close the window, stop the audio and end the process with status
// 128 + the signal's number. Started where no terminal is in sight, the window first shows the
// photosensitivity warning (VELK_WARNING=show or =skip decides instead).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display_pacer.h"
#include "platform/live/live_kit.h"
#include "safety/gentle.h"
#include "platform/live/live_window.h"
#include "platform/live/window_notice.h"
#include "platform/pacing.h"
#include "platform/platform.h"

namespace platform {

// The window velk opens: 0x0 is the largest whole multiple of 320x240 that fits the desktop.
// gentle: the picture through the gentle view (safety/gentle.h). motion: how the show's 70
// refreshes a second meet the display's rate (platform/pacing.h); desktopRefresh: fullscreen
// keeps the desktop's rate rather than switch to 70 Hz or a whole multiple where the display has
// one; vrr: an adaptive-sync display, each picture presented as it comes, without waiting.
// VELK_DISPLAY_HZ=HZ paces on a simulated display of HZ (Xvfb has no refresh) and
// VELK_PACING_LOG=FILE writes what each display refresh showed (velk-render --pacing-report's
// format).
struct LiveWindowOptions {
    bool fullscreen = false;
    int width = 0;
    int height = 0;
    bool gentle = false;
    Motion motion = Motion::nearest;
    bool desktopRefresh = false;
    bool vrr = false;
    bool vsync = true;  // set by the machine: presents may wait for the display
};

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
    void showText(const char* text) override;
    LiveSoundKit& liveSoundKit() { return kit_; }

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
    void letGo();
    void pumpEvents();
    void handleKey(int key, uint16_t modifiers, bool repeat);
    void setPaused(bool on);
    void show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb);
    void showAgain(bool whole);
    void warnBeforeShow();
    void paceDisplay();

    LiveWindowOptions windowOptions_;
    std::unique_ptr<LiveWindow> window_;
    std::atomic<bool> windowOpen_{false};  // window_, as the signal watcher may read it
    std::deque<uint8_t> keys_;
    bool paused_ = false;
    uint8_t shownPixels_[320 * 200] = {};  // the window shows these through shownPalette_
    uint8_t shownPalette_[768] = {};
    std::vector<uint8_t> shownRgb_;  // ...or these colours (gentle, blend), when shownOwnColours_
    bool shownOwnColours_ = false;
    std::unique_ptr<safety::GentleView> gentle_;
    std::vector<uint8_t> gentleRgb_;
    int screenshotNumber_ = 0;
    std::unique_ptr<NoticePicture> notice_;  // shown in place of the picture until the next one
    bool warningOpen_ = false;               // the photosensitivity warning waits for its key
    double simulatedHz_ = 0;  // VELK_DISPLAY_HZ

    std::mutex tickMutex_;
    std::condition_variable tickSignal_;
    std::atomic<uint32_t> ticks_{0};  // the refresh clock's, as the show counts them
    DisplayPacer pacer_;
    LiveSoundKit kit_;
};

}  // namespace platform
