/*
 * Applies one frame chunk to the animation's picture and palette in place, so whatever a frame
 * does not touch stays from the frame before. flcDecodeFrame walks the sub-chunks and
 * flcDecodeChunk picks a decoder by type. The packet decoders read through a cursor bounded by the
 * chunk's data and write through a target clipped to the picture; byte runs also have a direct
 * path for the bulk of the work. Missing data ends a decoder early, and what it has already
 * written stays.
 */
#include "anim/flc_decoders.h"

#include <algorithm>
#include <cstring>

#include "anim/flc_format.h"
#include "data/overhang.h"

namespace {

// Little-endian reads that never pass the end of the chunk's data.
class Input {
public:
    Input(const uint8_t* data, const uint8_t* end) : at_(data), end_(end) {}
    bool has(int64_t n) const { return end_ - at_ >= n; }
    int64_t left() const { return end_ - at_; }
    // The reads below advance without a test of their own, so callers check has(n) first.
    uint8_t byte() { return *at_++; }
    int8_t signedByte() { return static_cast<int8_t>(*at_++); }
    int16_t word()
    {
        const int16_t w = flc::readSignedWord(at_);
        at_ += 2;
        return w;
    }
    const uint8_t* take(int64_t n)
    {
        const uint8_t* p = at_;
        at_ += n;
        return p;
    }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

// The picture as a flat target: every write is clipped to its width * height bytes.
class Picture {
public:
    explicit Picture(FlcAnimation& a) : pixels_(a.pixels), size_(static_cast<int64_t>(a.width) * a.height) {}

    int64_t size() const { return size_; }
    void fill(int64_t at, int64_t n, uint8_t v)
    {
        if (clip(at, n))
            std::memset(pixels_ + at, v, n);
    }
    void copy(int64_t at, const uint8_t* source, int64_t n)
    {
        // clip may move at forward, and the source then has to skip as many bytes. With at = -3
        // and n = 5, pixels 0 and 1 get source[3] and source[4].
        const int64_t start = at;
        if (clip(at, n))
            std::memcpy(pixels_ + at, source + (at - start), n);
    }
    void fillPairs(int64_t at, int64_t pairs, uint8_t first, uint8_t second)
    {
        if (at >= 0 && at + 2 * pairs <= size_) {
            for (uint8_t* p = pixels_ + at; pairs-- > 0; p += 2) {
                p[0] = first;
                p[1] = second;
            }
            return;
        }
        // A run that crosses an edge goes byte by byte, so the parity of k keeps each colour in
        // its place when half a pair is cut off.
        for (int64_t k = 0; k < 2 * pairs; ++k)
            fill(at + k, 1, k % 2 ? second : first);
    }

private:
    // Narrows [at, at + n) to the picture; false when nothing of it is left.
    bool clip(int64_t& at, int64_t& n) const
    {
        const int64_t from = std::max<int64_t>(at, 0);
        const int64_t to = std::min(at + n, size_);
        if (from >= to)
            return false;
        at = from;
        n = to - from;
        return true;
    }

    uint8_t* pixels_;
    int64_t size_;
};

// A packet holds a number of entries to skip, a number to set (0 means 256) and three bytes per
// entry. entry carries over between packets, so each skip is relative to the last entry set. A
// shift of 2 brings 8-bit components down to 6 bits: 255 becomes 63.
void decodeColour(const uint8_t* data, const uint8_t* end, FlcAnimation& a, int shift)
{
    Input in(data, end);
    if (!in.has(2))
        return;
    int entry = 0;
    for (int packets = in.word(); packets > 0 && in.has(2); --packets) {
        entry += in.byte();
        int n = in.byte();
        if (n == 0)
            n = 256;
        // The entries whose colours the data holds, and of them those below 256.
        const int present = static_cast<int>(std::min<int64_t>(n, in.left() / 3));
        // With entry 250 and 10 colours present, 6 are stored but all 30 bytes are taken, so the
        // next packet is read from the right place.
        const int stored = std::clamp(256 - entry, 0, present);
        const uint8_t* rgb = in.take(3 * present);
        for (int k = 0; k < 3 * stored; ++k)
            (*a.palette)[3 * entry + k] = static_cast<uint8_t>(rgb[k] >> shift);
        entry += present;
        a.paletteChanged = 1;
    }
}

}  // namespace

const uint8_t* flcDecodeFrame(const uint8_t* frame, const uint8_t* end, FlcAnimation& a)
{
    const uint32_t size = flc::readLong(frame);
    Input header(frame + 4, end);
    // has(4) covers both the type and the sub-chunk count read below. A chunk of another type is
    // not decoded, but its size still leads to the next one.
    if (header.has(4) && static_cast<uint16_t>(header.word()) == flc::frame) {
        const uint8_t* chunk = frame + flc::frameHeaderSize;
        for (int count = header.word(); count > 0 && chunk && end - chunk >= flc::chunkHeaderSize; --count)
            chunk = flcDecodeChunk(chunk, end, a);
    }
    // Compared as 64-bit: the room left is a 32-bit ptrdiff_t in the browser build.
    if (size < flc::chunkHeaderSize || int64_t{size} > end - frame)
        return nullptr;
    return frame + size;
}

const uint8_t* flcDecodeChunk(const uint8_t* chunk, const uint8_t* end, FlcAnimation& a)
{
    const uint32_t size = flc::readLong(chunk);
    if (size < flc::chunkHeaderSize)
        return nullptr;
    // A chunk whose size runs past end is still decoded from the data there is; the nullptr
    // returned afterwards stops the loop in flcDecodeFrame.
    const bool inside = int64_t{size} <= end - chunk;
    const uint8_t* data = chunk + flc::chunkHeaderSize;
    const uint8_t* dataEnd = inside ? chunk + size : end;
    switch (chunk[4] | chunk[5] << 8) {
    case flc::color256: flcDecodeColor256(data, dataEnd, a); break;
    case flc::deltaFlc: flcDecodeDeltaFlc(data, dataEnd, a); break;
    case flc::color64: flcDecodeColor64(data, dataEnd, a); break;
    case flc::deltaFli: flcDecodeDeltaFli(data, dataEnd, a); break;
    case flc::black: flcDecodeBlack(data, dataEnd, a); break;
    case flc::byteRun: flcDecodeByteRun(data, dataEnd, a); break;
    case flc::copy: flcDecodeCopy(data, dataEnd, a); break;
    default: break;  // the postage stamp and unknown kinds are stepped over
    }
    return inside ? chunk + size : nullptr;
}

void flcDecodeColor256(const uint8_t* data, const uint8_t* end, FlcAnimation& a) { decodeColour(data, end, a, 2); }

void flcDecodeColor64(const uint8_t* data, const uint8_t* end, FlcAnimation& a) { decodeColour(data, end, a, 0); }

void flcDecodeDeltaFlc(const uint8_t* data, const uint8_t* end, FlcAnimation& a)
{
    Input in(data, end);
    if (!in.has(2))
        return;
    Picture picture(a);
    int64_t line = 0;
    // lines counts only the lines that carry packets; the other words leave it alone. Each pass
    // consumes a word, so has(2) ends the loop even if the count is never used up.
    for (int lines = in.word(); lines > 0 && in.has(2);) {
        const int w = in.word();
        // -16384 is 0xC000, the lowest word with both top bits set. The word is the negated
        // distance: -3 moves 3 lines down.
        if (w < 0 && w >= -16384) {  // top bits 11: skip lines
            line -= w;
            continue;
        }
        if (w < 0) {  // top bits 10: the low byte is the line's last pixel; its packet count follows
            picture.fill(line * a.width + a.width - 1, 1, static_cast<uint8_t>(w & 0xFF));
            continue;
        }
        if (w > 16383)  // top bits 01 mean nothing: the word is passed over
            continue;
        int64_t at = line * a.width;
        for (int packets = w; packets > 0 && in.has(2); --packets) {
            at += in.byte();
            const int s = in.signedByte();
            // Counts are in units of two bytes: s = 3 copies 6 bytes, s = -3 writes one pair three
            // times, and 0 leaves just the skip.
            if (s > 0) {
                if (!in.has(2 * s))
                    return;
                picture.copy(at, in.take(2 * s), 2 * s);
                at += 2 * s;
            } else if (s < 0) {
                if (!in.has(2))
                    return;
                const uint8_t* pair = in.take(2);
                picture.fillPairs(at, -s, pair[0], pair[1]);
                at += -2 * s;
            }
        }
        --lines;
        ++line;
    }
}

void flcDecodeDeltaFli(const uint8_t* data, const uint8_t* end, FlcAnimation& a)
{
    Input in(data, end);
    if (!in.has(4))
        return;
    Picture picture(a);
    // line is a pixel offset here, not a line number as in flcDecodeDeltaFlc.
    int64_t line = static_cast<int64_t>(in.word()) * a.width;
    for (int lines = in.word(); lines > 0 && in.has(1); --lines, line += a.width) {
        int64_t at = line;
        for (int packets = in.byte(); packets > 0 && in.has(2); --packets) {
            at += in.byte();
            const int s = in.signedByte();
            // A positive count means literal bytes and a negative one a repeated byte, the reverse
            // of the signs in flcDecodeByteRun.
            if (s > 0) {
                if (!in.has(s))
                    return;
                picture.copy(at, in.take(s), s);
                at += s;
            } else if (s < 0) {
                if (!in.has(1))
                    return;
                picture.fill(at, -s, in.byte());
                at += -s;
            }
        }
    }
}

void flcDecodeBlack(const uint8_t*, const uint8_t*, FlcAnimation& a)
{
    Picture picture(a);
    picture.fill(0, picture.size(), 0);
}

void flcDecodeByteRun(const uint8_t* data, const uint8_t* end, FlcAnimation& a)
{
    // Well inside the data and the picture, packets are stored in fixed sizes: a packet reads at
    // most 1 + 128 + 31 bytes and writes at most 128 + 31, and the overhang saves up to
    // Overhang::ahead + 64 past that.
    constexpr int64_t packetInput = 1 + 128 + 32;
    constexpr int64_t packetRoom = 128 + 32 + Overhang::ahead + 64;
    Input in(data, end);
    Picture picture(a);
    Overhang overhang;
    uint32_t savedEnd = 0;
    // at runs on from line to line and is not set back to a line start, so a line's packets are
    // not held to the width.
    int64_t at = 0;
    // This is a flag and not a return because overhang.restore has to run after the loops.
    bool cut = false;  // a packet whose data is missing ends the chunk
    for (int line = 0; line < a.height && in.has(1) && !cut; ++line) {
        for (int packets = in.byte(); packets > 0 && in.has(1) && !cut; --packets) {
            const int s = in.signedByte();
            if (in.has(packetInput) && at + packetRoom <= picture.size()) {
                // s is an int, so -128 gives 128, the longest packet the two limits above allow
                // for.
                const uint32_t n = s >= 0 ? s : -s;
                const uint32_t position = static_cast<uint32_t>(at);
                // An earlier save may already cover this packet and its 32 bytes of slack; save is
                // called again only when it does not.
                if (savedEnd < position + n + 32)
                    savedEnd = overhang.save(a.pixels, position, position + n + 32 + Overhang::ahead);
                uint8_t* out = a.pixels + at;
                if (s >= 0)
                    fillAhead(out, in.byte(), n);
                else
                    copyAhead(out, in.take(n), n);
                at += n;
            } else if (s >= 0) {
                // A count of 0 writes nothing but still consumes its value byte, as it does on the
                // fast path.
                cut = !in.has(1);
                if (!cut) {
                    picture.fill(at, s, in.byte());
                    at += s;
                }
            } else {
                cut = !in.has(-s);
                if (!cut) {
                    picture.copy(at, in.take(-s), -s);
                    at += -s;
                }
            }
        }
    }
    // Clipped writes advance at too, so it can lie past the picture and is limited to its size.
    overhang.restore(a.pixels, static_cast<uint32_t>(std::min(at, picture.size())));
}

void flcDecodeCopy(const uint8_t* data, const uint8_t* end, FlcAnimation& a)
{
    Picture picture(a);
    // With less data than picture, the remaining pixels keep their old values.
    picture.copy(0, data, std::min<int64_t>(picture.size(), end - data));
}
