#include "platform/live/window_icon.h"

#include <SDL.h>

#include "window_icon_pixels.h"  // made at build time by velk-icons, from the same art as the installed icons

namespace platform {

void setWindowIcon(SDL_Window* window)
{
    // SDL only reads the pixels: it copies them into the window's property.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(windowIconPixels), windowIconSize,
                                                           windowIconSize, 32, windowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon)
        return;  // the window keeps the desktop's default icon
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace platform
