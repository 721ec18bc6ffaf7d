// 256-colour PCX pictures: pixel bytes into a buffer, the palette into the colour registers or a Palette.
#pragma once

#include <cstdint>

#include "display/display.h"

// pcxLoadPixels reads the coded data this many bytes at a time.
constexpr uint32_t pcxBlockSize = 65536;

void pcxLoadPixels(uint8_t* destination, const char* name, uint32_t count);
void pcxSetPalette(const char* name);
void pcxReadPalette(Palette& destination, const char* name);
