// The picture on screen at chosen refreshes (first, first + step, ... up to last): the last one
// presented at or before each. PNG frames and the contact sheet both pick their pictures so.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class ScreenSampler {
public:
    struct Picture {
        uint32_t refresh;  // when it was presented
        int scene;
        std::vector<uint8_t> pixels;
        std::vector<uint8_t> palette;
        std::vector<uint8_t> rgb;  // 320x200 triples where the colours shown are not the palette's (gentle), else empty
    };
    // Called once per chosen refresh reached, in order.
    using Take = std::function<void(uint32_t chosen, const Picture& picture)>;

    ScreenSampler(uint32_t first, uint32_t step, uint32_t last, Take take);

    // Every presented picture, in the order presented; shown, where not null, the colours shown
    // in its place (a gentle view's).
    void present(uint32_t refresh, int scene, const uint8_t* pixels, const uint8_t* palette,
                 const uint8_t* shown = nullptr);
    // After the show: the last picture counts for a chosen refresh it was presented at; one
    // after the show's last presentation stands for a refresh the show never reached.
    void finish();

private:
    void takeUpTo(uint64_t refresh);

    uint64_t next_;
    uint32_t step_;
    uint32_t last_;
    Take take_;
    Picture latest_{};
    bool pending_ = false;
};
