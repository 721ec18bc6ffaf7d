// Chunk types and fixed sizes of the FLC/FLI format, shared by the player and our writer.
#pragma once

#include <cstdint>

namespace flc {

enum ChunkType : int {
    color256 = 4,   // COLOR_256: palette packets, 8-bit components
    deltaFlc = 7,   // DELTA_FLC: word-oriented delta
    color64 = 11,   // COLOR_64: palette packets, 6-bit components
    deltaFli = 12,  // DELTA_FLI: byte-oriented delta
    black = 13,
    byteRun = 15,  // BYTE_RUN: full picture, run-length coded
    copy = 16,     // FLI_COPY: full picture as it is
    postageStamp = 18,
    prefix = 0xF100,  // a chunk some files place before their first frame
    frame = 0xF1FA,
};

constexpr int headerSize = 128;
constexpr int frameHeaderSize = 16;
constexpr int chunkHeaderSize = 6;  // 32-bit size, 16-bit type

// Little-endian fields.
inline uint32_t readLong(const uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int16_t readSignedWord(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace flc
