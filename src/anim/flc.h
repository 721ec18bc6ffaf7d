// FLC/FLI animations: loaded whole, decoded one frame per call into a picture and a 6-bit palette.
#pragma once

#include <cstdint>

#include "display/display.h"

struct FlcAnimation {
    uint8_t* pixels;              // width * height palette indices, row by row; 0 after flcOpen
    uint8_t* fileData;            // the file after its 128-byte header
    Palette* palette;             // all 0 after flcOpen, then set by colour chunks only
    uint8_t paletteChanged;       // set by every colour packet, never cleared by the player
    int32_t width;
    int32_t height;
    int32_t currentFrame;         // 0-based index of the frame the next flcNextFrame decodes
    int32_t frameTotal;           // frame count from the header (the ring frame not included)
    const uint8_t* frameCursor;   // start of the frame chunk the next flcNextFrame decodes
    const uint8_t* firstFrame;    // start of fileData
    int32_t fileDataSize;         // bytes of fileData actually held: a short file holds less than its header says
};

// Reads the whole file (archive entry or plain file). nullptr when it is found nowhere, or when
// its header gives no usable picture (a side of 0 or less, or more than 16 MB of pixels).
FlcAnimation* flcOpen(const char* name);
// Decodes frame currentFrame over the current picture and moves on, back to frame 0 after the
// last one (or when the next frame would start outside the data). Does nothing for nullptr.
void flcNextFrame(FlcAnimation* animation);
// Frees the animation and everything it points to; nullptr is allowed.
void flcClose(FlcAnimation* animation);
