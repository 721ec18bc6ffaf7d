// Bytes handled four at a time as little-endian words, whatever the host's order: the scenes'
// per-pixel loops store one word where a store per byte would bound them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The word whose bytes, lowest first, are these.
inline uint32_t wordOf(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return b0 | static_cast<uint32_t>(b1) << 8 | static_cast<uint32_t>(b2) << 16 | static_cast<uint32_t>(b3) << 24;
}

// The little-endian Word at p: on such a host a plain copy, which loops vectorise as whole
// words too.
template <typename Word>
inline Word loadLittle(const uint8_t* p)
{
    Word word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    for (unsigned i = 0; i < sizeof word; ++i)
        word = static_cast<Word>(word | static_cast<Word>(p[i]) << 8 * i);
    return word;
}

inline uint32_t loadWord(const uint8_t* p) { return loadLittle<uint32_t>(p); }

inline void storeWord(uint8_t* p, uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &word, sizeof word);
        return;
    }
    p[0] = static_cast<uint8_t>(word);
    p[1] = static_cast<uint8_t>(word >> 8);
    p[2] = static_cast<uint8_t>(word >> 16);
    p[3] = static_cast<uint8_t>(word >> 24);
}

// The texels at entries first..first + 3 of a row of texture indices (entry(n) gives the nth),
// lowest byte first.
template <typename Entry>
inline uint32_t gatherWord(const uint8_t* texture, Entry entry, int first)
{
    return wordOf(texture[entry(first)], texture[entry(first + 1)], texture[entry(first + 2)],
                  texture[entry(first + 3)]);
}

// out[n] = texture[entry(n)] for count pixels, a multiple of 8.
template <typename Entry>
inline void gatherRow(uint8_t* out, const uint8_t* texture, Entry entry, int count)
{
    for (int n = 0; n < count; n += 8) {
        storeWord(out + n, gatherWord(texture, entry, n));
        storeWord(out + n + 4, gatherWord(texture, entry, n + 4));
    }
}
