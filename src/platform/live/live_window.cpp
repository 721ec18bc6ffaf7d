#include "platform/live/live_window.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/live/audio_outputs.h"
#include "platform/live/cpu_rasterizer.h"
#include "platform/live/live_machine.h"
#include "platform/live/renderer_presenter.h"
#include "platform/live/surface_presenter.h"
#include "platform/live/window_geometry.h"
#include "platform/live/window_icon.h"

namespace platform {

namespace {

constexpr const char* presentVariable = "VELK_PRESENT";

[[noreturn]] void cannotOpen(const char* what)
{
    std::fprintf(stderr, "velk: cannot open %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

// SDL's drivers that draw into memory only.
bool showsNothing(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The largest whole multiple of 320x240 that fits the desktop, leaving room for a title bar.
void defaultWindowSize(int& width, int& height)
{
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int scale = std::max(1, std::min(usable.w / 320, (usable.h - 48) / 240));
    width = 320 * scale;
    height = 240 * scale;
}

// The refreshes a second of the display the window is on; 0 where it reports none (Xvfb).
int displayRate(SDL_Window* window)
{
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) != 0)
        return 0;
    return std::max(0, mode.refresh_rate);
}

// SDL's software renderer, Direct3D on a CPU adapter, or OpenGL on one of Mesa's CPU
// rasterizers: the GL context the renderer made is current, so the driver can be asked its name.
bool rasterizesOnTheCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
        return true;
    if (std::strncmp(info.name, "direct3d", 8) == 0)
        return direct3dOnTheCpu(renderer);
    return std::strncmp(info.name, "opengl", 6) == 0 && currentGlOnTheCpu();
}

std::unique_ptr<Presenter> rendererPresenter(SDL_Window* window, uint32_t flags)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer)
        return nullptr;
    auto presenter = std::make_unique<RendererPresenter>(renderer);
    return presenter->ready() ? std::move(presenter) : nullptr;
}

std::unique_ptr<Presenter> surfacePresenter(SDL_Window* window)
{
    // Else SDL would put the surface on a texture of the very renderer it stands in for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto presenter = std::make_unique<SurfacePresenter>(window);
    return presenter->ready() ? std::move(presenter) : nullptr;
}

bool presentationForced(const char* name)
{
    const char* forced = std::getenv(presentVariable);
    return forced && std::strcmp(forced, name) == 0;
}

// A mode of the desktop's size at 70 Hz or a whole multiple of it, within 0.5 %: there every
// refresh of the show is held the same number of the display's.
bool showRateMode(SDL_Window* window, SDL_DisplayMode& found)
{
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0)
        return false;
    for (int i = 0, count = SDL_GetNumDisplayModes(display); i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w != desktop.w || mode.h != desktop.h || mode.refresh_rate <= 0)
            continue;
        const double multiple = mode.refresh_rate / 70.0;
        if (std::lround(multiple) >= 1 && std::abs(multiple - std::lround(multiple)) <= 0.005 * multiple) {
            found = mode;
            return true;
        }
    }
    return false;
}

std::unique_ptr<Presenter> choosePresenter(SDL_Window* window, bool vsync)
{
    if (presentationForced("surface"))
        return surfacePresenter(window);
    const uint32_t flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (presentationForced("renderer"))
        return rendererPresenter(window, flags);
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) {
        if (!rasterizesOnTheCpu(renderer)) {
            auto presenter = std::make_unique<RendererPresenter>(renderer);
            if (presenter->ready())
                return presenter;
        } else {
            SDL_DestroyRenderer(renderer);
        }
    }
    if (auto presenter = surfacePresenter(window))
        return presenter;
    return rendererPresenter(window, 0);
}

}  // namespace

void requireDisplay()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return;
    bool none = true;
    {
        QuietStandardError quiet;  // the drivers tried on the way say so in lines of their own
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        none = !started || showsNothing(SDL_GetCurrentVideoDriver());
        if (started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!none)
        return;
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        std::fprintf(stderr, "velk: cannot open the display %s (no X server answers there); velk-render plays the "
                     "show without one\n", display);
    else
        std::fputs("velk: cannot open the display (DISPLAY is not set and no Wayland or other display is "
                   "there); velk-render plays the show without one\n", stderr);
    std::exit(1);
}

LiveWindow::LiveWindow(const LiveWindowOptions& options) : desktopRefresh_(options.desktopRefresh)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        cannotOpen("the display");
    int width = options.width;
    int height = options.height;
    if (width <= 0 || height <= 0)
        defaultWindowSize(width, height);
    const uint32_t fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    SDL_Rect desktop{0, 0, width, height};
    SDL_GetDisplayBounds(0, &desktop);
    windowed_ = {desktop.x + (desktop.w - width) / 2, desktop.y + (desktop.h - height) / 2, width, height};
    const uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen;
    // The renderer's OpenGL needs its flag from the start, or SDL_CreateRenderer destroys the
    // mapped window and makes another; without OpenGL the window comes without it.
    auto create = [&](uint32_t extra) {
        return SDL_CreateWindow("velk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags | extra);
    };
    window_ = presentationForced("surface") ? nullptr : create(SDL_WINDOW_OPENGL);
    if (!window_)
        window_ = create(0);
    if (window_) {
        setWindowIcon(window_);
        // Vsync only where the display has a refresh to wait for: a virtual one would have
        // presents wait on a made-up timer.
        vsync_ = options.vsync && displayRate(window_) > 0;
        presenter_ = choosePresenter(window_, vsync_);
        vsync_ = vsync_ && std::strcmp(presenter_ ? presenter_->name() : "", "renderer") == 0;
    }
    if (!presenter_)
        cannotOpen("a window");
    setFullscreen(options.fullscreen);
}

LiveWindow::~LiveWindow()
{
    presenter_.reset();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void LiveWindow::toggleFullscreen() { setFullscreen(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)); }

double LiveWindow::refreshRate() const { return displayRate(window_); }

void LiveWindow::setFullscreen(bool on)
{
    // Where the window comes back to: SDL leaves that to the window manager.
    if (on && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    // A mode of the show's rate takes the screen for the window (SDL puts the desktop's back);
    // else the window covers the desktop at its own rate.
    SDL_DisplayMode mode;
    const bool ownMode = on && !desktopRefresh_ && showRateMode(window_, mode) && SDL_SetWindowDisplayMode(window_, &mode) == 0;
    SDL_SetWindowFullscreen(window_, !on ? 0 : ownMode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
    holdWindowGeometry(window_, windowed_);
    // In fullscreen the window is the screen: the pointer would sit on the picture.
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace platform
