#include "platform/live/live_machine.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/live/window_icon.h"
#include "platform/png_writer.h"

namespace platform {

namespace {

constexpr int pictureWidth = 320;
constexpr int pictureHeight = 200;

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

// The largest whole multiple of 320x240 that fits the desktop, leaving room for a title bar.
void initialWindowSize(int& width, int& height)
{
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = std::max(1, std::min(usable.w / 320, (usable.h - 48) / 240));
    width = 320 * scale;
    height = 240 * scale;
}

}  // namespace

void expandFrame(const uint8_t* pixels, const uint8_t* palette, uint32_t* argb, int pitch)
{
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | widen(palette[3 * i]) << 16 | widen(palette[3 * i + 1]) << 8 |
                     widen(palette[3 * i + 2]);
    for (int y = 0; y < pictureHeight; ++y) {
        const uint8_t* in = pixels + y * pictureWidth;
        uint32_t* out = argb + y * pitch;
        for (int x = 0; x < pictureWidth; ++x)
            out[x] = colours[in[x]];
    }
}

PictureRect pictureRect(int outputWidth, int outputHeight)
{
    // 4:3, the shape of the monitor the 320x200 mode filled.
    int w = outputWidth;
    int h = outputWidth * 3 / 4;
    if (h > outputHeight) {
        h = outputHeight;
        w = outputHeight * 4 / 3;
    }
    return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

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
        if (enlarged_)
            SDL_DestroyTexture(enlarged_);
        SDL_DestroyTexture(picture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        enlarged_ = picture_ = nullptr;
        enlargedWidth_ = enlargedHeight_ = 0;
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
    int width = 0;
    int height = 0;
    initialWindowSize(width, height);
    window_ = SDL_CreateWindow("velk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) {
        setWindowIcon(window_);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_ && window_)
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     pictureWidth, pictureHeight);
    if (!picture_) {
        std::fprintf(stderr, "velk: cannot open a window: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    std::memset(shownPixels_, 0, sizeof shownPixels_);
    pictureShown_ = false;
}

void LiveMachine::present(const uint8_t* pixels, const uint8_t* palette)
{
    pumpEvents();
    if (!picture_)
        return;
    // A picture the window already shows costs nothing more (waits for the song, held frames).
    if (pictureShown_ && std::memcmp(shownPixels_, pixels, sizeof shownPixels_) == 0 &&
        std::memcmp(shownPalette_, palette, sizeof shownPalette_) == 0)
        return;
    pictureShown_ = true;
    std::memcpy(shownPixels_, pixels, sizeof shownPixels_);
    std::memcpy(shownPalette_, palette, sizeof shownPalette_);
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(picture_, nullptr, &target, &pitch) != 0)
        return;
    expandFrame(pixels, palette, static_cast<uint32_t*>(target), pitch / 4);
    SDL_UnlockTexture(picture_);
    drawPicture();
    SDL_RenderPresent(renderer_);
}

// Nearest neighbour up to the next whole multiple of 320x200 that covers the picture's place in
// the window, then linear down to it: sharp pixels without uneven rows and columns.
void LiveMachine::drawPicture()
{
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const PictureRect place = pictureRect(outputWidth, outputHeight);
    const SDL_Rect dest{place.x, place.y, place.w, place.h};
    const int w = pictureWidth * std::max(1, (place.w + pictureWidth - 1) / pictureWidth);
    const int h = pictureHeight * std::max(1, (place.h + pictureHeight - 1) / pictureHeight);
    if ((w != enlargedWidth_ || h != enlargedHeight_) && SDL_RenderTargetSupported(renderer_)) {
        if (enlarged_)
            SDL_DestroyTexture(enlarged_);
        enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (enlarged_)
            SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
        enlargedWidth_ = w;
        enlargedHeight_ = h;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (enlarged_ && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, enlarged_, nullptr, &dest);
    } else {
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
    }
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
        if (event.type == SDL_WINDOWEVENT && picture_ &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            drawPicture();
            SDL_RenderPresent(renderer_);
            continue;
        }
        if (event.type != SDL_KEYDOWN)
            continue;
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (key == SDLK_F12) {
            if (saveScreenshot().empty())
                std::fprintf(stderr, "velk: cannot write a screenshot here\n");
        } else if (const int code = extendedCode(key); code >= 0) {
            keys_.push_back(0);
            keys_.push_back(static_cast<uint8_t>(code));
        } else if (key >= 0 && key < 128) {
            keys_.push_back(static_cast<uint8_t>(key));
        }
    }
}

std::vector<uint8_t> LiveMachine::readWindowPicture(int& width, int& height)
{
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const PictureRect place = pictureRect(outputWidth, outputHeight);
    const SDL_Rect area{place.x, place.y, place.w, place.h};
    // Read what the window shows now: draw the last picture again, since the back buffer is
    // undefined after a present.
    drawPicture();
    std::vector<uint8_t> rgb(static_cast<size_t>(place.w) * place.h * 3);
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGB24, rgb.data(), place.w * 3) != 0)
        return {};
    SDL_RenderPresent(renderer_);
    width = place.w;
    height = place.h;
    return rgb;
}

std::vector<std::string> LiveMachine::saveScreenshot()
{
    if (!renderer_)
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
    const std::vector<uint8_t> enlarged = readWindowPicture(width, height);
    if (!writeIndexedPng(paths[0], pictureWidth, pictureHeight, shownPixels_, shownPalette_) ||
        enlarged.empty() || !writeRgbPng(paths[1], width, height, enlarged.data()))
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
