#include "platform/live/window_icon.h"

#include <SDL.h>
#include <vector>

#include "art/icon.h"

namespace platform {

void setWindowIcon(SDL_Window* window)
{
    constexpr int size = 64;
    std::vector<uint8_t> pixels = art::iconPixels(size);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return;  // the window keeps the desktop's default icon
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace platform
