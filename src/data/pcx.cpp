#include "data/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/data_notes.h"
#include "data/overhang.h"

namespace {

constexpr int32_t headerSize = 128;
constexpr int32_t blockSize = pcxBlockSize;  // large: each read is a call into the system
constexpr int32_t paletteSize = 768;

// The fast path decodes 64 code bytes at a time and writes up to this far past what it has
// produced: a run's value is stored 16 bytes at a time (a run is at most 63), literals 32.
constexpr uint32_t spill = 64;
// How far past a group's start its reads may go: the group after it is read ahead; literals,
// copied 32 at a time, end by the group's end, and so does a run code (its value may be the
// byte after).
constexpr int64_t groupReach = 64 + 64;
// What one group of 64 code bytes can produce at most: up to 63 literals left from the group
// before, then 32 runs of 63 pixels.
constexpr uint32_t groupOutput = 63 + 32 * 63;
// How far past its start a group's stores may reach: saved before the group starts, so that
// nothing in the group checks.
constexpr uint32_t groupWrites = groupOutput + spill;
using PcxOverhang = BasicOverhang<1024, 4096>;
static_assert(groupWrites + PcxOverhang::ahead <= PcxOverhang::mostSaved, "what a save asks for fits the ring");
// A group needs this much room in the destination: its stores, then what the overhang saves
// past them.
constexpr uint32_t groupRoom = groupWrites + PcxOverhang::ahead + 128;

// The top bit of each of the eight bytes at s set when both top bits of that byte are.
uint64_t topTwoBitsSet(const uint8_t* s)
{
    uint64_t eight;
    std::memcpy(&eight, s, 8);
    return eight & eight << 1 & 0x8080808080808080ull;
}

// Bit i set when byte i of the 64 at s has its top two bits set: a run code, unless the code
// before it makes it a value byte. Inline, though called twice: a call in the fast path's loop
// would cost it registers.
inline uint64_t runCodeBits(const uint8_t* s)
{
    static_assert(std::endian::native == std::endian::little, "byte i of a word is bits 8i..8i+7");
    // Word w's flags into bit w of each byte: bit 8i + w stands for byte 8w + i.
    uint64_t bits = topTwoBitsSet(s) >> 7 | topTwoBitsSet(s + 8) >> 6 | topTwoBitsSet(s + 16) >> 5 |
                    topTwoBitsSet(s + 24) >> 4 | topTwoBitsSet(s + 32) >> 3 | topTwoBitsSet(s + 40) >> 2 |
                    topTwoBitsSet(s + 48) >> 1 | topTwoBitsSet(s + 56);
    // Transposed as an 8 x 8 bit matrix, bit 8w + i stands for byte 8w + i.
    uint64_t t = (bits ^ bits >> 7) & 0x00AA00AA00AA00AAull;
    bits ^= t ^ t << 7;
    t = (bits ^ bits >> 14) & 0x0000CCCC0000CCCCull;
    bits ^= t ^ t << 14;
    t = (bits ^ bits >> 28) & 0x00000000F0F0F0F0ull;
    bits ^= t ^ t << 28;
    return bits;
}

// Of the candidates (bits from runCodeBits), the bytes that are a run code's value: the byte
// after a run code is its value, whatever it holds, and a value is not a code. valueFirst says
// whether byte 0 is the value of a run code in the group before; on return, whether byte 0 of
// the next group is.
uint64_t valueBytes(uint64_t candidates, bool& valueFirst)
{
    constexpr uint64_t evenBits = 0x5555555555555555ull;
    const uint64_t carried = valueFirst;
    const uint64_t codes = candidates & ~carried;
    // In a stretch of candidates every other byte is a value, starting with the one after its
    // first byte: the odd positions after a stretch starting at an even position, the even ones
    // after one starting at an odd position. Adding the even starts to the candidates clears
    // exactly the stretches starting at even positions, which tells the two apart.
    const uint64_t starts = codes & ~(codes << 1);
    const uint64_t oddStretches = codes + (starts & evenBits);
    const uint64_t values = ((~evenBits ^ oddStretches << 1) & codes << 1) | carried;
    valueFirst = (codes >> 63 & ~(values >> 63)) != 0;
    return values;
}

// Bit i set when byte i of the 64 at group is a run code; valueFirst as for valueBytes.
uint64_t runCodes(const uint8_t* group, bool& valueFirst)
{
    const uint64_t candidates = runCodeBits(group);
    return candidates & ~valueBytes(candidates, valueFirst);
}

// Decodes count pixels of the entry's coded bytes after the header, fetched through a block
// buffer.
class Decoder {
public:
    Decoder(ArchiveFile* file, uint8_t* destination, uint32_t count)
        : file_(file), remaining_(file->length - headerSize), destination_(destination), count_(count)
    {
    }

    // Count pixels, or fewer when the coded data ends first: the number produced.
    uint32_t run()
    {
        while (produced_ < count_) {
            fastInBlock();
            exactInBlock();
            if (produced_ == count_)
                break;
            // The block's last byte, or a refill: a run code may take its value from the next block.
            const int b = next();
            if (b < 0)
                break;
            if (b < 192) {
                destination_[produced_++] = static_cast<uint8_t>(b);
                continue;
            }
            const int v = next();
            if (v < 0)
                break;
            put(static_cast<uint8_t>(b), static_cast<uint8_t>(v));
        }
        overhang_.restore(destination_, produced_);
        return produced_;
    }

private:
    // Groups of 64 code bytes: which of them are run codes is worked out for the whole group at
    // once, so that the loop runs once per run, not once per code, and nothing in it branches on
    // the data but the rare long run. Literals and runs are stored in fixed sizes that may reach
    // past what they produce; what follows overwrites that, and the overhang keeps what was there.
    void fastInBlock()
    {
        if (count_ < groupRoom || end_ - at_ < groupReach)
            return;
        // Pointers in locals throughout: few enough live values to stay in registers, and
        // nothing a store to the destination could alias.
        uint8_t* const destination = destination_;
        const uint8_t* const lastGroup = end_ - groupReach;
        uint8_t* const lastOut = destination + (count_ - groupRoom);
        const uint8_t* next = at_;  // the next code not yet decoded
        uint8_t* out = destination + produced_;
        uint8_t* saved = destination + overhang_.end();
        bool valueFirst = false;
        uint64_t upcoming = runCodes(at_, valueFirst);
        for (const uint8_t* group = at_; group <= lastGroup && out <= lastOut; group += 64) {
            if (saved < out + groupWrites) {
                const uint32_t from = static_cast<uint32_t>(out - destination);
                saved = destination + overhang_.save(destination, from, from + groupWrites + PcxOverhang::ahead);
            }
            // The next group's run codes are worked out while this group's runs are stored: the
            // end of this group's loop is mispredicted as often as not, and what comes after it
            // would otherwise wait for the long chain of bit operations.
            uint64_t runs = upcoming;
            upcoming = runCodes(group + 64, valueFirst);
            for (; runs != 0; runs &= runs - 1) {
                const uint8_t* code = group + static_cast<unsigned>(std::countr_zero(runs));
                const uint32_t n = code[0] & 63;  // read before the stores, which could alias
                const uint8_t value = code[1];
                const size_t literals = static_cast<size_t>(code - next);
                copyAhead(out, next, literals);
                fillAhead(out + literals, value, n);
                out += literals + n;
                next = code + 2;
            }
            // The literals after a group's last run go with the next group's first run, unless
            // the group has no run at all: a stretch of literals never grows past 127.
            if (next <= group) {
                const size_t literals = static_cast<size_t>(group + 64 - next);
                copyAhead(out, next, literals);
                out += literals;
                next = group + 64;
            }
        }
        produced_ = static_cast<uint32_t>(out - destination);
        at_ = next;
    }

    // One code at a time, writing exactly what each code produces, while every code has its value
    // byte in the block too.
    void exactInBlock()
    {
        const uint8_t* at = at_;
        while (produced_ < count_ && end_ - at >= 2) {
            const uint8_t b = *at++;
            if (b < 192)
                destination_[produced_++] = b;
            else
                put(b, *at++);
        }
        at_ = at;
    }

    // The run of code b with value v, cut at count.
    void put(uint8_t b, uint8_t v)
    {
        const uint32_t n = std::min<uint32_t>(b & 63, count_ - produced_);
        std::memset(destination_ + produced_, v, n);
        produced_ += n;
    }

    // The next byte, or -1 once the entry is used up.
    int next()
    {
        if (at_ == end_ && !refill())
            return -1;
        return *at_++;
    }

    bool refill()
    {
        const int32_t want = std::min(remaining_, blockSize);
        if (want <= 0)
            return false;
        archiveFileRead(block_.data(), 1, static_cast<size_t>(want), file_);
        remaining_ -= want;
        at_ = block_.data();
        end_ = at_ + want;
        return true;
    }

    ArchiveFile* file_;
    int32_t remaining_;
    std::vector<uint8_t> block_ = std::vector<uint8_t>(blockSize);
    const uint8_t* at_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint8_t* destination_;
    uint32_t count_;
    uint32_t produced_ = 0;
    PcxOverhang overhang_;
};

// The last 768 bytes of the entry as 6-bit values; false (out untouched) when the entry is
// missing or too short to hold a palette.
bool readPalette(const char* name, Palette& out)
{
    archiveEnsureReady();
    ArchiveFile* file = archiveFileOpen(name);
    if (!file) {
        noteMissing(name);
        return false;
    }
    std::vector<uint8_t> buffer(paletteSize);
    const bool read = archiveFileSeek(file, -paletteSize, 2) == 0 && archiveFileRead(buffer.data(), paletteSize, 1, file) == 1;
    archiveFileClose(file);
    if (!read) {
        noteDamaged(name, "too short to hold a palette");
        return false;
    }
    for (int k = 0; k < paletteSize; ++k)
        out[k] = buffer[k] >> 2;
    return true;
}

}  // namespace

void pcxLoadPixels(uint8_t* destination, const char* name, uint32_t count)
{
    archiveEnsureReady();
    // One opening does for the existence test and the decoding: a missing picture gives no handle.
    ArchiveFile* file = archiveFileOpen(name);
    if (!file) {
        noteMissing(name);
        return;
    }
    // An entry shorter than the header has no coded data: nothing is decoded.
    const uint32_t produced = archiveFileSeek(file, headerSize, 0) == 0 ? Decoder(file, destination, count).run() : 0;
    archiveFileClose(file);
    if (produced < count)
        noteDamaged(name, "its pixels end after " + std::to_string(produced) + " of " + std::to_string(count) + " bytes");
}

void pcxSetPalette(const char* name)
{
    Palette palette;
    if (!readPalette(name, palette))
        return;
    setPalette(palette);  // entries 0..255 in order, as the colour registers take them
}

void pcxReadPalette(Palette& destination, const char* name)
{
    Palette palette;
    if (readPalette(name, palette))
        destination = palette;
}
