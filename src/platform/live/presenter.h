// How the window shows the picture: through an SDL renderer (the GPU scales it) or drawn by the
// CPU straight into the window surface (where the renderer would rasterize on the CPU anyway).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_PixelFormat;

namespace platform {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Shows 320x200 palette indices through 768 bytes of 6-bit components, or, where rgb is
    // given (the gentle view's picture), its 8-bit RGB triples; whole: the window was exposed or
    // resized, so its bars are drawn again too.
    virtual void show(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb, bool whole) = 0;
    // The picture as the window shows it (at 4:3, without the bars), RGB, rows top to bottom;
    // empty on failure.
    virtual std::vector<uint8_t> readPicture(int& width, int& height) = 0;
    virtual const char* name() const = 0;
};

// The palette's 256 colours as pixels of the given format.
void colourTable(const uint8_t* palette, const SDL_PixelFormat* format, uint32_t* colours);
// 320x200 RGB triples as pixels of the given format.
void pictureColours(const uint8_t* rgb, const SDL_PixelFormat* format, uint32_t* colours);

}  // namespace platform
