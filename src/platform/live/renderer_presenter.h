// The picture through an SDL renderer: a streaming 320x200 texture, enlarged by nearest
// neighbour into a target texture at the next whole multiple, drawn linearly into its place.
#pragma once

#include "platform/live/picture_scaler.h"
#include "platform/live/presenter.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class RendererPresenter : public Presenter {
public:
    // Takes the renderer over; ready() tells whether its picture texture could be made.
    explicit RendererPresenter(SDL_Renderer* renderer);
    ~RendererPresenter() override;
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    bool ready() const { return picture_ != nullptr; }
    void show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb, bool whole) override;
    std::vector<uint8_t> readPicture(int& width, int& height) override;
    const char* name() const override { return "renderer"; }

private:
    void drawPicture();
    PictureRect place();

    SDL_Renderer* renderer_;
    SDL_PixelFormat* format_;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* enlarged_ = nullptr;
    int enlargedWidth_ = 0;
    int enlargedHeight_ = 0;
    PictureScaler scaler_;  // at 320x200: the palette lookup into the texture
    std::vector<uint32_t> pictureColours_;  // the gentle view's picture in the texture's format
};

}  // namespace platform
