#include "platform/live/live_machine.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/host/host.h"
#include "platform/live/end_signals.h"
#include "platform/live/picture_scaler.h"
#include "files/png_writer.h"

namespace platform {

namespace {

// DOS scan codes of the keys that arrive as extended keys (0, then the code).
int extendedCode(SDL_Keycode key)
{
    switch (key) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10)
        return 59 + (key - SDLK_F1);
    if (key == SDLK_F11)
        return 133;
    return -1;
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

LiveMachine::LiveMachine(LiveWindowOptions window)
    : windowOptions_(window), kit_([this] {
          { std::lock_guard<std::mutex> lock(tickMutex_); }
          tickSignal_.notify_all();
      })
{
    catchEndSignals();
    // Only while the window is open does the main thread look for the signal (between
    // refreshes, or woken from its wait for events); without it (the end screen's text, which a
    // suspended terminal may hold up) the process ends at once.
    onEndSignal([this] {
        if (!windowOpen_)
            return false;
        { std::lock_guard<std::mutex> lock(tickMutex_); }
        tickSignal_.notify_all();
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
        return true;
    });
}

LiveMachine::~LiveMachine()
{
    onEndSignal(nullptr);
    kit_.close();
    window_.reset();
}

void LiveMachine::endProcess(int status)
{
    onEndSignal(nullptr);
    kit_.close();
    window_.reset();
    if (endSignal() == 0)
        holdOwnConsole();  // a console of velk's own (a double-click on Windows) keeps the end screen up
    if (kit_.leftStuck()) {
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
    }
    std::exit(status);
}

void LiveMachine::graphicsMode(bool on)
{
    if (!on) {
        windowOpen_ = false;
        window_.reset();
        return;
    }
    if (window_)
        return;
    window_ = std::make_unique<LiveWindow>(windowOptions_);
    if (windowOptions_.gentle) {
        gentle_ = std::make_unique<safety::GentleView>();
        gentleRgb_.resize(pictureWidth * pictureHeight * 3);
        gentleShown_ = false;
    }
    windowOpen_ = true;
    std::memset(shownPixels_, 0, sizeof shownPixels_);
    pictureShown_ = false;
}

void LiveMachine::present(const uint8_t* pixels, const uint8_t* palette)
{
    pumpEvents();
    if (!window_)
        return;
    // A picture the window already shows costs nothing more (waits for the song, held frames),
    // unless the gentle view shows it: its means follow every picture shown.
    if (pictureShown_ && !gentle_ && std::memcmp(shownPixels_, pixels, sizeof shownPixels_) == 0 &&
        std::memcmp(shownPalette_, palette, sizeof shownPalette_) == 0)
        return;
    pictureShown_ = true;
    std::memcpy(shownPixels_, pixels, sizeof shownPixels_);
    std::memcpy(shownPalette_, palette, sizeof shownPalette_);
    if (gentle_) {
        safety::expandRgb(pixels, palette, pictureWidth * pictureHeight, gentleRgb_.data());
        gentleShown_ = gentle_->limit(gentleRgb_.data());
    }
    showAgain(false);
}

void LiveMachine::showAgain(bool whole)
{
    if (window_)
        window_->show(shownPixels_, shownPalette_, gentleShown_ ? gentleRgb_.data() : nullptr, whole);
}

void LiveMachine::pumpEvents()
{
    if (endSignal())
        endProcess(128 + endSignal());
    if (!window_)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            setPaused(false);
            keys_.push_back(27);  // closing the window ends the show like Esc
        } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                     event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            showAgain(true);
        } else if (event.type == SDL_KEYDOWN) {
            handleKey(event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0);
        }
    }
}

void LiveMachine::handleKey(int key, uint16_t modifiers, bool repeat)
{
    if (key == SDLK_RETURN && (modifiers & KMOD_ALT)) {
        window_->toggleFullscreen();
    } else if (key == SDLK_F12) {
        if (saveScreenshot().empty())
            std::fprintf(stderr, "velk: cannot write a screenshot here\n");
    } else if (key == SDLK_PAUSE || key == SDLK_p) {
        if (!repeat)
            setPaused(!paused_);
    } else if (key == SDLK_ESCAPE) {
        setPaused(false);
        keys_.push_back(27);
    } else if (paused_) {
        // The show does not see keys pressed while it stands still.
    } else if (const int code = extendedCode(key); code >= 0) {
        keys_.push_back(0);
        keys_.push_back(static_cast<uint8_t>(code));
    } else if (key >= 0 && key < 128) {
        keys_.push_back(static_cast<uint8_t>(key));
    }
}

void LiveMachine::setPaused(bool on)
{
    paused_ = on;
    kit_.pause(on);
}

std::vector<std::string> LiveMachine::saveScreenshot()
{
    if (!window_)
        return {};
    std::string base;
    do {
        char name[32];
        std::snprintf(name, sizeof name, "velk-shot-%03d", ++screenshotNumber_);
        base = name;
    } while (fileExists(base + ".png"));
    const std::vector<std::string> paths{base + ".png", base + "-4x3.png"};
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> enlarged = window_->readPicture(width, height);
    const bool written = gentleShown_ ? files::writeRgbPng(paths[0], pictureWidth, pictureHeight, gentleRgb_.data())
                                      : files::writeIndexedPng(paths[0], pictureWidth, pictureHeight, shownPixels_, shownPalette_);
    if (!written ||
        enlarged.empty() || !files::writeRgbPng(paths[1], width, height, enlarged.data()))
        return {};
    return paths;
}

bool LiveMachine::keyWaiting()
{
    pumpEvents();
    return !keys_.empty();
}

uint8_t LiveMachine::readKey()
{
    while (!keyWaiting())
        SDL_WaitEventTimeout(nullptr, 100);
    const uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
}

void LiveMachine::waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen)
{
    for (;;) {
        // Paused, the clock stands still: only the window's events (the key that ends the
        // pause, a redraw) can move things on.
        while (paused_) {
            SDL_WaitEventTimeout(nullptr, 1000);
            pumpEvents();
        }
        {
            std::unique_lock<std::mutex> lock(tickMutex_);
            tickSignal_.wait(lock, [&] { return count.load() != seen || endSignal(); });
        }
        if (endSignal())
            endProcess(128 + endSignal());
        if (count.load() != seen)
            return;
    }
}

}  // namespace platform
