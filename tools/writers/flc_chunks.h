// The chunks an FLC file is made of, one encoder per kind; FlcWriter picks among them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "anim/flc_format.h"
#include "display/display.h"

namespace writers {

// A sub-chunk: 32-bit size (header included), 16-bit type, data, a pad byte to an even size.
std::vector<uint8_t> flcSubChunk(int type, const std::vector<uint8_t>& data);
// A frame chunk holding the given sub-chunks (none: the picture stays as it is).
std::vector<uint8_t> flcFrameChunk(const std::vector<std::vector<uint8_t>>& subChunks, int type = flc::frame);

// A whole file: the 128-byte header (size, magic, frame count, sides, depth 8, speed, the offsets
// of frames 1 and 2) followed by the frame chunks as given.
std::vector<uint8_t> flcFile(int width, int height, int frameCount, int millisecondsPerFrame,
                             const std::vector<uint8_t>& frameChunks);

// COLOR_256 with every entry (previous null) or with the span of entries that changed;
// empty when nothing changed.
std::vector<uint8_t> flcColor256Chunk(const Palette* previous, const Palette& palette);
// BYTE_RUN: the whole picture, run-length coded line by line.
std::vector<uint8_t> flcByteRunChunk(int width, int height, const uint8_t* pixels);
// DELTA_FLC: changed lines in pixel pairs; none for an odd width. Empty when nothing changed.
std::optional<std::vector<uint8_t>> flcDeltaFlcChunk(int width, int height, const uint8_t* old, const uint8_t* now);
// DELTA_FLI: the band of changed lines byte by byte; none when a line needs more than 255 packets.
// Empty when nothing changed.
std::optional<std::vector<uint8_t>> flcDeltaFliChunk(int width, int height, const uint8_t* old, const uint8_t* now);

}  // namespace writers
