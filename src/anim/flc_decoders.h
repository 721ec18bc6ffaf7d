// The frame and sub-chunk decoders of the FLC player, on data confined to [data, end).
// Reads never pass end; writes that would land outside pixels are dropped (the data is still
// consumed), colour entries past 255 are not written.
#pragma once

#include <cstdint>

#include "anim/flc.h"

// One frame chunk at frame (frame + 6 <= end); returns where the next frame chunk starts, or
// nullptr when its size points outside the data or does not get past its own header.
const uint8_t* flcDecodeFrame(const uint8_t* frame, const uint8_t* end, FlcAnimation& animation);
// One sub-chunk (chunk + 6 <= end); returns where the next one starts, nullptr when its size is
// below the 6 header bytes or points past end.
const uint8_t* flcDecodeChunk(const uint8_t* chunk, const uint8_t* end, FlcAnimation& animation);

void flcDecodeColor256(const uint8_t* data, const uint8_t* end, FlcAnimation& animation);
void flcDecodeColor64(const uint8_t* data, const uint8_t* end, FlcAnimation& animation);
void flcDecodeDeltaFlc(const uint8_t* data, const uint8_t* end, FlcAnimation& animation);
void flcDecodeDeltaFli(const uint8_t* data, const uint8_t* end, FlcAnimation& animation);
void flcDecodeBlack(const uint8_t* data, const uint8_t* end, FlcAnimation& animation);
void flcDecodeByteRun(const uint8_t* data, const uint8_t* end, FlcAnimation& animation);
void flcDecodeCopy(const uint8_t* data, const uint8_t* end, FlcAnimation& animation);
