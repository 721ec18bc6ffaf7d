#include "platform/live/live_machine.h"

#include <SDL.h>
#include <algorithm>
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

constexpr int volumeStep = 10;  // percent a press of - or +
constexpr int warningSeconds = 15;

bool warningWanted()
{
    const char* forced = std::getenv("VELK_WARNING");
    if (forced && std::strcmp(forced, "show") == 0)
        return true;
    if (forced && std::strcmp(forced, "skip") == 0)
        return false;
    return !startedFromTerminal();
}

bool modifierAlone(SDL_Keycode key)
{
    return key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL || key == SDLK_RCTRL || key == SDLK_LALT ||
           key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI;
}

bool fileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

LiveMachine::LiveMachine(LiveWindowOptions window)
    : windowOptions_(window),
      pacer_(window.motion, [this](const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb) { show(pixels, palette, rgb); }),
      kit_([this] {
          pacer_.ticked(++ticks_, DisplayPacer::Clock::now());
          { std::lock_guard<std::mutex> lock(tickMutex_); }
          tickSignal_.notify_all();
      })
{
    if (const char* hz = std::getenv("VELK_DISPLAY_HZ"))
        simulatedHz_ = std::clamp(std::strtod(hz, nullptr), 0.0, 1000.0);
    if (const char* log = std::getenv("VELK_PACING_LOG"))
        pacer_.logTo(log);
    // Presents wait for the display only where pacing does not stand in for it.
    windowOptions_.vsync = !window.vrr && simulatedHz_ == 0;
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
    letGo();
}

// Lets go of sound and window and writes the pacing log. The main thread may have seen an end
// signal before the watcher did: until this is done, the watcher gives it its grace instead of
// ending the process at once; after it, with what was written flushed, it may.
void LiveMachine::letGo()
{
    onEndSignal([] { return true; });
    kit_.close();
    window_.reset();
    pacer_.writeLog();
    std::fflush(stdout);
    std::fflush(stderr);
    onEndSignal(nullptr);
}

void LiveMachine::endProcess(int status)
{
    letGo();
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
        pacer_.setDisplay(0, false);
        return;
    }
    if (window_)
        return;
    window_ = std::make_unique<LiveWindow>(windowOptions_);
    windowOpen_ = true;
    if (!windowOptions_.gentle && warningWanted())
        warnBeforeShow();
    if (windowOptions_.gentle) {
        gentle_ = std::make_unique<safety::GentleView>();
        gentleRgb_.resize(pictureWidth * pictureHeight * 3);
    }
    shownRgb_.resize(pictureWidth * pictureHeight * 3);
    paceDisplay();
}

// The display's rate as the window now has it (fullscreen may have changed its mode).
void LiveMachine::paceDisplay()
{
    if (window_)
        pacer_.setDisplay(windowOptions_.vrr ? 0 : simulatedHz_ > 0 ? simulatedHz_ : window_->refreshRate(),
                          window_->waitsForDisplay());
}

// Until a key (G turns the gentle view on, Esc goes on to the show as its own Esc) or for
// warningSeconds; nothing of the show runs meanwhile.
void LiveMachine::warnBeforeShow()
{
    notice_ = std::make_unique<NoticePicture>();
    drawNotice(photosensitivityNotice(warningSeconds), *notice_, true);
    showAgain(true);
    warningOpen_ = true;
    const uint32_t until = SDL_GetTicks() + warningSeconds * 1000;
    while (warningOpen_ && keys_.empty() && !SDL_TICKS_PASSED(SDL_GetTicks(), until)) {
        SDL_WaitEventTimeout(nullptr, 100);
        pumpEvents();
    }
    warningOpen_ = false;
}

void LiveMachine::showText(const char* text)
{
    if (!window_)
        return;
    notice_ = std::make_unique<NoticePicture>();
    drawNotice(text, *notice_);
    showAgain(true);
}

void LiveMachine::present(const uint8_t* pixels, const uint8_t* palette)
{
    pumpEvents();
    if (!window_)
        return;
    if (notice_) {
        notice_.reset();
        showAgain(true);  // the picture the notice stood in for, until the pacer shows the next
    }
    // The gentle view looks at every picture the show presents, timed by the show's clock (the
    // audio's): its second is a second of that time, whatever the display's rate or however often
    // the show presents, and what the display shows of them (some held, some left out, two mixed)
    // makes no flash they did not.
    const uint8_t* rgb = nullptr;
    if (gentle_) {
        safety::expandRgb(pixels, palette, pictureWidth * pictureHeight, gentleRgb_.data());
        if (gentle_->limit(gentleRgb_.data(), safety::refreshTime(ticks_.load())))
            rgb = gentleRgb_.data();
    }
    pacer_.picture(ticks_.load(), pixels, palette, rgb);
    pacer_.presentDue();
}

void LiveMachine::show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb)
{
    std::memcpy(shownPixels_, pixels, sizeof shownPixels_);
    std::memcpy(shownPalette_, palette, sizeof shownPalette_);
    shownOwnColours_ = rgb != nullptr;
    if (rgb)
        std::memcpy(shownRgb_.data(), rgb, shownRgb_.size());
    showAgain(false);
}

void LiveMachine::showAgain(bool whole)
{
    if (window_ && notice_)
        window_->show(notice_->pixels, notice_->palette, nullptr, true);
    else if (window_)
        window_->show(shownPixels_, shownPalette_, shownOwnColours_ ? shownRgb_.data() : nullptr, whole);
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
        paceDisplay();
    } else if (warningOpen_) {
        if (modifierAlone(key) || repeat)
            return;
        warningOpen_ = false;
        windowOptions_.gentle = key == SDLK_g;
        if (key == SDLK_ESCAPE)
            keys_.push_back(27);
    } else if (key == SDLK_F12) {
        if (saveScreenshot().empty())
            std::fprintf(stderr, "velk: cannot write a screenshot here\n");
    } else if (key == SDLK_PAUSE || key == SDLK_p) {
        if (!repeat)
            setPaused(!paused_);
    } else if (key == SDLK_MINUS || key == SDLK_KP_MINUS || key == SDLK_PLUS || key == SDLK_EQUALS ||
               key == SDLK_KP_PLUS) {
        const bool louder = key != SDLK_MINUS && key != SDLK_KP_MINUS;
        kit_.setVolume(kit_.volume() + (louder ? volumeStep : -volumeStep));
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
    pacer_.clockHeld();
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
    const bool written = shownOwnColours_ ? files::writeRgbPng(paths[0], pictureWidth, pictureHeight, shownRgb_.data())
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
        // Between the show's refreshes, the display's: each presented when it comes.
        const auto due = pacer_.presentDue();
        {
            std::unique_lock<std::mutex> lock(tickMutex_);
            const auto woken = [&] { return count.load() != seen || endSignal(); };
            if (due == DisplayPacer::Clock::time_point::max())
                tickSignal_.wait(lock, woken);
            else
                tickSignal_.wait_until(lock, due, woken);
        }
        if (endSignal())
            endProcess(128 + endSignal());
        if (count.load() != seen)
            return;
    }
}

}  // namespace platform
