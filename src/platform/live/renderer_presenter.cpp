/*
 * Shows the picture by writing it at 320x200 into a streaming texture and letting the renderer
 * enlarge it. The constructor makes that texture, and ready() must be true before show() or
 * readPicture() is used. show() fills the texture and presents; drawPicture() composes the window
 * from whatever the texture holds, which lets readPicture() compose it again without the caller's
 * pixels.
 */
#include "platform/live/renderer_presenter.h"

#include <SDL.h>
#include <algorithm>

namespace platform {

RendererPresenter::RendererPresenter(SDL_Renderer* renderer)
    : renderer_(renderer), format_(SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888))
{
    // Without a format no texture is made, so ready() reports either failure. The renderer is
    // owned even then, and the destructor frees it.
    if (format_)
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     pictureWidth, pictureHeight);
    if (picture_)
        SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    // At this size each tap has weight 0, so draw() only looks colours up and copies.
    scaler_.resize(pictureWidth, pictureHeight);
}

RendererPresenter::~RendererPresenter()
{
    // Textures go before the renderer: destroying it frees its textures too, and these pointers
    // would dangle.
    if (enlarged_)
        SDL_DestroyTexture(enlarged_);
    if (picture_)
        SDL_DestroyTexture(picture_);
    if (format_)
        SDL_FreeFormat(format_);
    SDL_DestroyRenderer(renderer_);
}

void RendererPresenter::show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb, bool)
{
    uint32_t colours[256];
    if (rgb) {
        pictureColours_.resize(pictureWidth * pictureHeight);
        pictureColours(rgb, format_, pictureColours_.data());
    } else {
        colourTable(palette, format_, colours);
    }
    void* target = nullptr;
    int pitch = 0;
    // On failure nothing is presented, and the window keeps what it had.
    if (SDL_LockTexture(picture_, nullptr, &target, &pitch) != 0)
        return;
    // SDL gives the pitch in bytes, draw() counts 4-byte pixels.
    scaler_.draw(rgb ? nullptr : pixels, rgb ? pictureColours_.data() : colours, static_cast<uint32_t*>(target),
                 pitch / 4);
    SDL_UnlockTexture(picture_);
    drawPicture();
    SDL_RenderPresent(renderer_);
}

PictureRect RendererPresenter::place()
{
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    return pictureRect(outputWidth, outputHeight);
}

// Nearest neighbour up to the next whole multiple of 320x200 that covers the picture's place in
// the window, then linear down to it: sharp pixels without uneven rows and columns.
void RendererPresenter::drawPicture()
{
    const PictureRect to = place();
    const SDL_Rect dest{to.x, to.y, to.w, to.h};
    // For a place of 1440x1080 this gives 1600x1200, 5 times the width and 6 times the height.
    const int w = pictureWidth * std::max(1, (to.w + pictureWidth - 1) / pictureWidth);
    const int h = pictureHeight * std::max(1, (to.h + pictureHeight - 1) / pictureHeight);
    if ((w != enlargedWidth_ || h != enlargedHeight_) && SDL_RenderTargetSupported(renderer_)) {
        if (enlarged_)
            SDL_DestroyTexture(enlarged_);
        enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (enlarged_)
            SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
        // Recorded even if the texture could not be made, so the attempt is repeated only when the
        // size changes, not for each picture.
        enlargedWidth_ = w;
        enlargedHeight_ = h;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (enlarged_ && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        // Back to the window before clearing, since the clear is what paints the black bars.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, enlarged_, nullptr, &dest);
    } else {
        // Without a target texture the picture is stretched straight to its place by nearest
        // neighbour, so its pixels may come out uneven.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, picture_, nullptr, &dest);
    }
}

std::vector<uint8_t> RendererPresenter::readPicture(int& width, int& height)
{
    const PictureRect from = place();
    const SDL_Rect area{from.x, from.y, from.w, from.h};
    // The back buffer is undefined after a present: draw the last picture again to read it.
    drawPicture();
    std::vector<uint8_t> rgb(static_cast<size_t>(from.w) * from.h * 3);
    // Read before the present, while the back buffer still holds the drawing. On failure width and
    // height stay untouched.
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGB24, rgb.data(), from.w * 3) != 0)
        return {};
    SDL_RenderPresent(renderer_);
    width = from.w;
    height = from.h;
    return rgb;
}

}  // namespace platform
