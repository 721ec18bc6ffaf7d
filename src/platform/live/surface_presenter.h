// The picture drawn by the CPU straight into the window surface, which SDL hands to the display
// as it is (X11: shared memory). Where the renderer would rasterize on the CPU, this costs a
// fraction of it: one palette lookup per picture pixel and line, the rest plain copies.
#pragma once

#include "platform/live/picture_scaler.h"
#include "platform/live/presenter.h"

struct SDL_Window;
struct SDL_Surface;

namespace platform {

class SurfacePresenter : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window);

    // Whether the window has a surface of 32-bit pixels, the only kind this draws.
    bool ready();
    void show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb, bool whole) override;
    std::vector<uint8_t> readPicture(int& width, int& height) override;
    const char* name() const override { return "surface"; }

private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the one the bars were last drawn on
    PictureScaler scaler_;
    // The picture the surface holds: lines that stay the same are not drawn again.
    uint8_t drawnPixels_[pictureWidth * pictureHeight] = {};
    uint8_t drawnPalette_[768] = {};
    bool drawnGentle_ = false;  // the surface holds a gentle view's picture: no line is known
    std::vector<uint32_t> pictureColours_;
};

}  // namespace platform
