// Stores in fixed sizes that reach past what they produce, and the overhang that keeps the bytes
// they overwrite ahead of a decoder's output for putting back.
#pragma once

#include <cstdint>
#include <cstring>

// Decoders that store in fixed sizes write past what they have produced; this keeps those bytes
// as they were before, so that coded data that ends early leaves the rest of the destination
// as it was. It keeps the last kept bytes saved; a decoder asks for aheadBytes more than its
// next write needs, so that saving (a branch no predictor gets right) comes seldom.
template <uint32_t aheadBytes, uint32_t kept>
class BasicOverhang {
public:
    static constexpr uint32_t ahead = aheadBytes;
    // The most one save may be asked for, until - from: a chunk less than the ring.
    static constexpr uint32_t mostSaved = kept - 64;

    // Where the saved bytes end: everything written ahead of the output lies below it.
    uint32_t end() const { return savedEnd_; }

    // Saves what lies in [from, until) before any of it is overwritten (what lies below from
    // is being produced and needs no saving) and returns the new end, less than until + 64;
    // until - from is at most mostSaved and the destination must reach the new end.
    uint32_t save(const uint8_t* destination, uint32_t from, uint32_t until)
    {
        uint32_t end = savedEnd_ < from ? from & ~(chunk - 1) : savedEnd_;
        for (; end < until; end += chunk)
            for (uint32_t k = 0; k < chunk; k += 16)  // not one 64-byte copy: compilers make that a slow string move
                std::memcpy(saved_ + end % kept + k, destination + end + k, 16);
        savedEnd_ = end;
        return end;
    }

    // Puts back what was written at or after produced.
    void restore(uint8_t* destination, uint32_t produced) const
    {
        for (uint32_t at = produced; at < savedEnd_; ++at)
            destination[at] = saved_[at % kept];
    }

private:
    static constexpr uint32_t chunk = 64;
    static_assert(kept % chunk == 0, "chunks lie whole in the ring");
    uint8_t saved_[kept];  // the byte of offset k at k % kept
    uint32_t savedEnd_ = 0;
};

// For decoders that save before every store of up to 256 bytes.
using Overhang = BasicOverhang<192, 512>;

// Stores n copies of value 16 bytes at a time: up to 16 bytes more than n.
inline void fillAhead(uint8_t* out, uint8_t value, size_t n)
{
    const uint64_t eight = value * 0x0101010101010101ull;
    std::memcpy(out, &eight, 8);
    std::memcpy(out + 8, &eight, 8);
    for (size_t k = 16; k < n; k += 16) {
        std::memcpy(out + k, &eight, 8);
        std::memcpy(out + k + 8, &eight, 8);
    }
}

// Copies n bytes 32 at a time: reads and writes up to 32 bytes more than n.
inline void copyAhead(uint8_t* out, const uint8_t* from, size_t n)
{
    std::memcpy(out, from, 32);
    for (size_t k = 32; k < n; k += 32)
        std::memcpy(out + k, from + k, 32);
}
