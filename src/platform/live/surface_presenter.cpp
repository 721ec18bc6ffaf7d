/*
 * Draws the picture into the window's surface on the CPU and, unless a full redraw is due, sends
 * the display only the band of rows that changed. show compares the new indices and palette with
 * its copies of the last ones and hands the scaler one flag per picture row; the scaler answers
 * with the range of rows it wrote. readPicture reads back that same surface, so it needs a show
 * before it.
 */
#include "platform/live/surface_presenter.h"

#include <SDL.h>
#include <cstring>

namespace platform {

SurfacePresenter::SurfacePresenter(SDL_Window* window) : window_(window) {}

bool SurfacePresenter::ready()
{
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return surface && surface->format->BytesPerPixel == 4;
}

void SurfacePresenter::show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb, bool whole)
{
    // A resize gives the window a new surface.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4)
        return;
    const PictureRect place = pictureRect(surface->w, surface->h);
    // A different surface or picture size makes the bars and every line drawn earlier worthless.
    if (surface != surface_ || place.w != scaler_.width() || place.h != scaler_.height())
        whole = true;
    surface_ = surface;
    scaler_.resize(place.w, place.h);
    uint32_t colours[256];
    if (rgb) {
        pictureColours_.resize(pictureWidth * pictureHeight);
        pictureColours(rgb, surface->format, pictureColours_.data());
    } else {
        colourTable(palette, surface->format, colours);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    if (whole)
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // A palette change recolours lines whose indices are the same, and after a gentle picture the
    // surface no longer matches drawnPixels_, so both force every row.
    const bool allChanged = whole || rgb || drawnGentle_ || std::memcmp(palette, drawnPalette_, sizeof drawnPalette_) != 0;
    drawnGentle_ = rgb != nullptr;
    bool changed[pictureHeight];
    for (int row = 0; row < pictureHeight; ++row)
        changed[row] = allChanged || std::memcmp(pixels + row * pictureWidth, drawnPixels_ + row * pictureWidth,
                                                 pictureWidth) != 0;
    std::memcpy(drawnPixels_, pixels, sizeof drawnPixels_);
    std::memcpy(drawnPalette_, palette, sizeof drawnPalette_);
    auto* origin = static_cast<uint8_t*>(surface->pixels) + place.y * surface->pitch + place.x * 4;
    const PictureScaler::Lines drawn =
        scaler_.draw(rgb ? nullptr : pixels, rgb ? pictureColours_.data() : colours, reinterpret_cast<uint32_t*>(origin),
                     surface->pitch / 4, changed);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    // The scaler counts rows from the picture's top: with place.y 40, top 12 and bottom 20, the
    // update covers 8 surface rows from row 52.
    const SDL_Rect area{place.x, place.y + drawn.top, place.w, drawn.bottom - drawn.top};
    if (whole)
        SDL_UpdateWindowSurface(window_);
    else if (area.h > 0)
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
}

std::vector<uint8_t> SurfacePresenter::readPicture(int& width, int& height)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // After a resize the new surface does not hold the picture until the next show.
    if (!surface || surface != surface_)
        return {};
    const PictureRect from = pictureRect(surface->w, surface->h);
    std::vector<uint8_t> rgb(static_cast<size_t>(from.w) * from.h * 3);
    const auto* origin = static_cast<const uint8_t*>(surface->pixels) + from.y * surface->pitch + from.x * 4;
    if (SDL_ConvertPixels(from.w, from.h, surface->format->format, origin, surface->pitch, SDL_PIXELFORMAT_RGB24,
                          rgb.data(), from.w * 3) != 0)
        return {};
    width = from.w;
    height = from.h;
    return rgb;
}

}  // namespace platform
