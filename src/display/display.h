// The 320x200x256 frame buffer, the 6-bit palette and the mode changes.
#pragma once

#include <array>
#include <cstdint>

constexpr int screenWidth = 320;
constexpr int screenHeight = 200;
constexpr int screenSize = screenWidth * screenHeight;

// 256 entries of red, green, blue, each 0..63.
using Palette = std::array<uint8_t, 768>;

// Pixel (x, y) is screen[320 * y + x], a palette index.
extern uint8_t* const screen;

// 0x13: the 320x200 mode, frame buffer cleared, default palette loaded; 3: back to the text console.
void setVideoMode(uint8_t mode);
// Keeps the low 6 bits of each component, as the colour registers do.
void setPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void setPalette(const Palette& palette);

// The colour registers as they stand.
const Palette& colourRegisters();
// Hands the frame buffer and the colour registers to the display (see platform::Machine::present).
void presentScreen();

// The VGA BIOS default palette of mode 13h.
extern const Palette defaultPalette;
