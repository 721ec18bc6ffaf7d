/*
 * Pixels and colours collect in memory here until presentScreen hands both to the platform's
 * machine, while a mode change reaches it at once.
 */
#include "display/display.h"

#include <algorithm>

#include "platform/platform.h"

namespace {
uint8_t frameBuffer[screenSize];
Palette registers{};
}  // namespace

uint8_t* const screen = frameBuffer;

void setVideoMode(uint8_t mode)
{
    if (mode == 0x13) {
        std::fill_n(screen, screenSize, 0);
        registers = defaultPalette;
        platform::machine().graphicsMode(true);
    } else {
        platform::machine().graphicsMode(false);
    }
}

void setPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    // Entry 255 starts at 765 and ends at 767, the palette's last byte, so no index can write
    // outside it.
    uint8_t* entry = &registers[3 * index];
    entry[0] = red & 63;
    entry[1] = green & 63;
    entry[2] = blue & 63;
}

void setPalette(const Palette& palette)
{
    for (int i = 0; i < 256; ++i)
        setPaletteEntry(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

const Palette& colourRegisters() { return registers; }

void presentScreen() { platform::machine().present(screen, registers.data()); }
