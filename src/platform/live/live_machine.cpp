#include "platform/live/live_machine.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/png_writer.h"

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
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

LiveMachine::LiveMachine() : kit_([this] {
    { std::lock_guard<std::mutex> lock(tickMutex_); }
    tickSignal_.notify_all();
})
{
}

LiveMachine::~LiveMachine()
{
    kit_.close();
    graphicsMode(false);
}

void LiveMachine::graphicsMode(bool on)
{
    if (!on) {
        if (!window_)
            return;
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    if (window_)
        return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "velk: cannot open the display: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow("velk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                               SDL_WINDOW_RESIZABLE);
    if (window_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    if (!texture_) {
        std::fprintf(stderr, "velk: cannot open a window: %s\n", SDL_GetError());
        std::exit(1);
    }
    // The picture is 320x200 shown at 4:3, as on a monitor; the rest of the window stays black.
    SDL_RenderSetLogicalSize(renderer_, 320 * 3, 240 * 3);
    std::memset(shownPixels_, 0, sizeof shownPixels_);
}

void LiveMachine::present(const uint8_t* pixels, const uint8_t* palette)
{
    pumpEvents();
    if (!texture_)
        return;
    std::memcpy(shownPixels_, pixels, sizeof shownPixels_);
    std::memcpy(shownPalette_, palette, sizeof shownPalette_);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | widen(palette[3 * i]) << 16 | widen(palette[3 * i + 1]) << 8 |
                     widen(palette[3 * i + 2]);
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0)
        return;
    for (int y = 0; y < 200; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + y * pitch);
        for (int x = 0; x < 320; ++x)
            row[x] = colours[pixels[y * 320 + x]];
    }
    SDL_UnlockTexture(texture_);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void LiveMachine::pumpEvents()
{
    if (!window_)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            keys_.push_back(27);  // closing the window ends the show like Esc
            continue;
        }
        if (event.type != SDL_KEYDOWN)
            continue;
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (key == SDLK_F12) {
            saveScreenshot();
        } else if (const int code = extendedCode(key); code >= 0) {
            keys_.push_back(0);
            keys_.push_back(static_cast<uint8_t>(code));
        } else if (key >= 0 && key < 128) {
            keys_.push_back(static_cast<uint8_t>(key));
        }
    }
}

void LiveMachine::saveScreenshot()
{
    std::string path;
    do {
        char name[32];
        std::snprintf(name, sizeof name, "velk-shot-%03d.png", ++screenshotNumber_);
        path = name;
    } while (fileExists(path));
    if (!writeIndexedPng(path, 320, 200, shownPixels_, shownPalette_))
        std::fprintf(stderr, "velk: cannot write %s\n", path.c_str());
}

bool LiveMachine::keyWaiting()
{
    pumpEvents();
    return !keys_.empty();
}

uint8_t LiveMachine::readKey()
{
    while (!keyWaiting())
        SDL_WaitEventTimeout(nullptr, 10);
    const uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
}

void LiveMachine::waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen)
{
    std::unique_lock<std::mutex> lock(tickMutex_);
    tickSignal_.wait(lock, [&] { return count.load() != seen; });
}

}  // namespace platform
