#include "platform/live/presenter.h"

#include <SDL.h>

#include "platform/colour.h"

namespace platform {

void colourTable(const uint8_t* palette, const SDL_PixelFormat* format, uint32_t* colours)
{
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_MapRGB(format, widen(palette[3 * i]), widen(palette[3 * i + 1]), widen(palette[3 * i + 2]));
}

}  // namespace platform
