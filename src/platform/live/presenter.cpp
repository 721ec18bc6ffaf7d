/*
 * Turns a palette or a whole RGB picture into 32-bit pixels laid out for a given SDL format.
 */
#include "platform/live/presenter.h"

#include <SDL.h>

#include "safety/colour.h"
#include "platform/live/picture_scaler.h"

namespace platform {

void colourTable(const uint8_t* palette, const SDL_PixelFormat* format, uint32_t* colours)
{
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_MapRGB(format, safety::widen(palette[3 * i]), safety::widen(palette[3 * i + 1]), safety::widen(palette[3 * i + 2]));
}

void pictureColours(const uint8_t* rgb, const SDL_PixelFormat* format, uint32_t* colours)
{
    // Each loss shift drops the low bits the format has no room for: with 5-bit red at bit 11, 255
    // becomes 31 << 11. Amask makes the pixel opaque.
    for (int i = 0; i < pictureWidth * pictureHeight; ++i, rgb += 3)
        colours[i] = static_cast<uint32_t>(rgb[0] >> format->Rloss) << format->Rshift |
                     static_cast<uint32_t>(rgb[1] >> format->Gloss) << format->Gshift |
                     static_cast<uint32_t>(rgb[2] >> format->Bloss) << format->Bshift | format->Amask;
}

}  // namespace platform
