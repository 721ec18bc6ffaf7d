// The show's 70 refreshes a second on a display of another rate: for each display refresh, the
// show refresh due then (nearest), or the two it straddles with their shares (blend, mixed in
// linear light). The live window, the page and velk-render all pace through this; the show's own
// clock never waits for the display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class Motion { nearest, blend };

// "nearest" or "blend"; false for anything else.
bool parseMotion(const char* text, Motion& motion);

struct PacedPicture {
    uint32_t refresh = 0;  // the show refresh on screen
    uint32_t next = 0;     // blend: the refresh after it, mixed in; else refresh
    double weight = 0;     // next's share of the mix, 0..1; 0 when one picture is shown
};

// The display refresh from start for length, both on the show's clock counted in show refreshes
// (show refresh r lasts from r to r + 1): under nearest the refresh due at its start; under blend
// the two neighbouring refreshes that cover most of it, by how much of it each covers.
PacedPicture pacedPicture(double start, double length, Motion motion);

// A display of hz refreshes a second whose refresh 0 starts at the show clock's refresh 0:
// display refresh k and what it shows.
struct DisplayPacing {
    double hz;
    Motion motion;

    double time(uint64_t k) const { return static_cast<double>(k) / hz; }  // seconds
    PacedPicture at(uint64_t k) const;
};

// The pacing report's lines (velk-render --pacing-report, VELK_PACING_LOG): the header, and one
// display refresh: its number, its time in seconds, the picture shown.
extern const char* const pacingHeader;
std::string pacingLine(uint64_t vblank, double time, const PacedPicture& shown);

// Blending in linear light: count 8-bit sRGB components as linear light on 14 bits; and two
// pictures of it mixed, second's share weight (0..1), back to 8-bit sRGB components into out.
// Where the two agree the result is theirs to the bit.
void linearLight(const uint8_t* rgb, uint16_t* linear, size_t count);
void blendLinear(const uint16_t* first, const uint16_t* second, double weight, uint8_t* out, size_t count);

}  // namespace platform
