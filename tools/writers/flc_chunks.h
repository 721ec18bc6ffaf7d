// The chunks an FLC file is made of, one encoder per kind; FlcWriter picks among them. The
// encoders append to the caller's buffer, so that a writer can keep one for a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "anim/flc_format.h"
#include "display/display.h"

namespace writers {

// A sub-chunk: 32-bit size (header included), 16-bit type, data, a pad byte to an even size.
std::vector<uint8_t> flcSubChunk(int type, const std::vector<uint8_t>& data);
// A frame chunk holding the given sub-chunks (none: the picture stays as it is).
std::vector<uint8_t> flcFrameChunk(const std::vector<std::vector<uint8_t>>& subChunks, int type = flc::frame);
// The same in place: the header appended to out, then the sub-chunks, then closed with their count.
size_t flcBeginFrame(std::vector<uint8_t>& out, int type = flc::frame);
void flcEndFrame(std::vector<uint8_t>& out, size_t start, int subChunkCount);

// A whole file: the 128-byte header (size, magic, frame count, sides, depth 8, speed, the offsets
// of frames 1 and 2) followed by the frame chunks as given.
std::vector<uint8_t> flcFile(int width, int height, int frameCount, int millisecondsPerFrame,
                             const std::vector<uint8_t>& frameChunks);

// Each encoder appends one sub-chunk to out.
// COLOR_256 with every entry (previous null) or with the span of entries that changed; returns
// false, appending nothing, when nothing changed.
bool flcColor256Chunk(std::vector<uint8_t>& out, const Palette* previous, const Palette& palette);
// BYTE_RUN: the whole picture, run-length coded line by line.
void flcByteRunChunk(std::vector<uint8_t>& out, int width, int height, const uint8_t* pixels);
// The deltas append nothing when nothing changed, and return false, leaving out as it was, when
// they cannot code the change.
// DELTA_FLC: changed lines in pixel pairs; not for an odd width.
bool flcDeltaFlcChunk(std::vector<uint8_t>& out, int width, int height, const uint8_t* old, const uint8_t* now);
// DELTA_FLI: the band of changed lines byte by byte; not when a line needs more than 255 packets.
bool flcDeltaFliChunk(std::vector<uint8_t>& out, int width, int height, const uint8_t* old, const uint8_t* now);

}  // namespace writers
