// velk's window: titled "velk", at 4:3, sharp at any size, fullscreen on request (the pointer
// hidden there). How it presents is chosen when it opens: through an SDL renderer (with vsync
// when the display reports a refresh rate), or, when that renderer would rasterize on the CPU
// (Mesa's llvmpipe or softpipe, SDL's software renderer), straight into the window surface.
// VELK_PRESENT=renderer or =surface overrides the choice. In fullscreen it switches the display
// to 70 Hz or a whole multiple of it (within 0.5 %) where the display offers such a mode at the
// desktop's size, and back on leaving, unless told to keep the desktop's rate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL_rect.h>

#include "platform/live/presenter.h"

struct SDL_Window;

namespace platform {

struct LiveWindowOptions;

// Ends the process (status 1, one line naming the cause) when there is no display to open a
// window on: SDL would otherwise fall back to a driver that shows nothing. An SDL_VIDEODRIVER
// chosen by the user is taken as it is.
void requireDisplay();

class LiveWindow {
public:
    // Starts SDL's video; ends the process with a message when no window can be had.
    explicit LiveWindow(const LiveWindowOptions& options);
    ~LiveWindow();
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    void show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb, bool whole)
    {
        presenter_->show(pixels, palette, rgb, whole);
    }
    std::vector<uint8_t> readPicture(int& width, int& height) { return presenter_->readPicture(width, height); }
    const char* presentation() const { return presenter_->name(); }
    void toggleFullscreen();
    // The display's refreshes a second as SDL reports them (0: unknown, as on Xvfb), and whether a
    // present waits for the next one (vsync).
    double refreshRate() const;
    bool waitsForDisplay() const { return vsync_; }

private:
    void setFullscreen(bool on);

    SDL_Window* window_ = nullptr;
    bool desktopRefresh_ = false;
    bool vsync_ = false;
    SDL_Rect windowed_{};  // the window's place and size out of fullscreen
    std::unique_ptr<Presenter> presenter_;
};

}  // namespace platform
