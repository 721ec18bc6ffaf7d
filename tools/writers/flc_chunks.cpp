/*
 * Encodes pictures, palettes and whole files as little-endian FLC data appended to a byte vector.
 * Chunk sizes and packet counts are not known when a chunk starts, so zeros hold their place and
 * are patched later through remembered offsets, which stay valid when the vector reallocates,
 * where pointers would not. LineDelta codes lines for both delta encoders, byteRunLine for the
 * full picture. A delta encoder that gives up leaves out at the size it had, so the caller can go
 * on with another kind.
 */
#include "flc_chunks.h"

#include <algorithm>
#include <cstring>

#include "byte_writer.h"
#include "safety/colour.h"

namespace writers {

namespace {

// BYTE_RUN and DELTA_FLI store a line's packet count in one byte.
constexpr int maxPackets = 255;
constexpr int maxNegative = 128;  // size byte -128
constexpr int maxPositive = 127;  // size byte +127

// Changes between two lines cut into units of unitBytes bytes (1 for DELTA_FLI, a pixel pair for
// DELTA_FLC). Both kinds code a packet as skip byte (in pixels), signed size: +n literal units,
// -n one unit repeated n times.
class LineDelta {
public:
    // A repeat packet costs two bytes plus one unit. Two equal bytes would cost 3 that way against
    // 2 inside a literal, three cost 3 either way; two equal pairs cost 4 either way. Shorter runs
    // are left to the literals.
    LineDelta(const uint8_t* old, const uint8_t* now, int units, int unitBytes)
        : old_(old), now_(now), units_(units), unitBytes_(unitBytes), minRepeat_(unitBytes == 1 ? 3 : 2)
    {
    }

    bool changed() const { return std::memcmp(old_, now_, static_cast<size_t>(units_) * unitBytes_) != 0; }

    // Appends the line's packets; returns how many there are.
    int encode(std::vector<uint8_t>& out) const
    {
        // Skips are written in pixels, so a byte holds 127 pairs (254 pixels). A gap of 150 pairs
        // becomes an empty packet skipping 254, then a packet skipping 46.
        const int maxSkip = 255 / unitBytes_;
        int packets = 0;
        for (int cursor = 0;;) {
            int next = cursor;
            while (next < units_ && same(next))
                ++next;
            // An unchanged tail needs no packet: the decoder keeps the rest of the line as it was.
            if (next == units_)
                return packets;
            int gap = next - cursor;
            for (; gap > maxSkip; gap -= maxSkip, ++packets) {  // a skip longer than a byte: empty packets
                putByte(out, maxSkip * unitBytes_);
                putByte(out, 0);
            }
            putByte(out, gap * unitBytes_);
            // The run is measured in the new line alone, so it may cover units that did not
            // change; they are simply written again with the same value.
            const int repeat = repeatAt(next);
            if (repeat >= minRepeat_) {
                putByte(out, -repeat);
                putUnits(out, next, 1);
                cursor = next + repeat;
            } else {
                // The unit at next is known to differ, so a literal holds at least one unit and
                // cursor moves on. It ends at an unchanged unit or where a run worth its own
                // packet begins.
                int length = 1;
                while (next + length < units_ && length < maxPositive && !same(next + length) &&
                       repeatAt(next + length) < minRepeat_)
                    ++length;
                putByte(out, length);
                putUnits(out, next, length);
                cursor = next + length;
            }
            ++packets;
        }
    }

private:
    const uint8_t* unit(const uint8_t* line, int i) const { return line + static_cast<size_t>(i) * unitBytes_; }
    // Units are one or two bytes: compared directly, as a memcmp call per unit costs far more.
    bool sameUnit(const uint8_t* a, const uint8_t* b) const { return a[0] == b[0] && (unitBytes_ == 1 || a[1] == b[1]); }
    bool same(int i) const { return sameUnit(unit(old_, i), unit(now_, i)); }
    // Length of the run of equal units starting at i in the new line: at least 1, and at most 128,
    // the largest count a negative size byte holds.
    int repeatAt(int i) const
    {
        int n = 1;
        while (i + n < units_ && n < maxNegative && sameUnit(unit(now_, i), unit(now_, i + n)))
            ++n;
        return n;
    }
    void putUnits(std::vector<uint8_t>& out, int i, int count) const
    {
        out.insert(out.end(), unit(now_, i), unit(now_, i + count));
    }

    const uint8_t* old_;
    const uint8_t* now_;
    int units_;
    int unitBytes_;
    int minRepeat_;
};

// BYTE_RUN's packets for one line: +n one byte repeated, -n literal bytes.
int byteRunLine(std::vector<uint8_t>& out, const uint8_t* line, int width)
{
    int packets = 0;
    for (int x = 0; x < width; ++packets) {
        int repeat = 1;
        while (x + repeat < width && repeat < maxPositive && line[x + repeat] == line[x])
            ++repeat;
        if (repeat >= 3) {
            putByte(out, repeat);
            putByte(out, line[x]);
            x += repeat;
            continue;
        }
        // The one or two equal bytes found above open the literal, which goes on until three equal
        // bytes start: 5 5 7 7 7 gives -2 with 5 5, then +3 with 7.
        int length = repeat;
        while (x + length < width && length < maxNegative) {
            const uint8_t* p = line + x + length;
            if (x + length + 2 < width && p[0] == p[1] && p[1] == p[2])
                break;
            ++length;
        }
        putByte(out, -length);
        out.insert(out.end(), line + x, line + x + length);
        x += length;
    }
    return packets;
}

// A sub-chunk of the given type opened at the end of out; closing it pads it to an even size and
// gives it its size.
size_t openSubChunk(std::vector<uint8_t>& out, int type)
{
    const size_t start = out.size();
    putLong(out, 0);
    putWord(out, type);
    return start;
}

void closeSubChunk(std::vector<uint8_t>& out, size_t start)
{
    // Evenness is measured from the chunk's own start, and the pad counts in the size: three data
    // bytes after the 6-byte header make 9, stored as 10.
    if ((out.size() - start) % 2 != 0)
        putByte(out, 0);
    patchLong(out, start, static_cast<int64_t>(out.size() - start));
}

}  // namespace

std::vector<uint8_t> flcSubChunk(int type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    out.reserve(flc::chunkHeaderSize + data.size() + 1);
    const size_t start = openSubChunk(out, type);
    out.insert(out.end(), data.begin(), data.end());
    closeSubChunk(out, start);
    return out;
}

std::vector<uint8_t> flcFrameChunk(const std::vector<std::vector<uint8_t>>& subChunks, int type)
{
    std::vector<uint8_t> out;
    const size_t start = flcBeginFrame(out, type);
    for (const std::vector<uint8_t>& chunk : subChunks)
        out.insert(out.end(), chunk.begin(), chunk.end());
    flcEndFrame(out, start, static_cast<int>(subChunks.size()));
    return out;
}

size_t flcBeginFrame(std::vector<uint8_t>& out, int type)
{
    const size_t start = out.size();
    putLong(out, 0);
    putWord(out, type);
    out.resize(start + flc::frameHeaderSize, 0);  // the count, then reserved bytes
    return start;
}

void flcEndFrame(std::vector<uint8_t>& out, size_t start, int subChunkCount)
{
    // The count sits behind the 4-byte size and the 2-byte type.
    patchWord(out, start + 6, subChunkCount);
    patchLong(out, start, static_cast<int64_t>(out.size() - start));
}

std::vector<uint8_t> flcFile(int width, int height, int frameCount, int millisecondsPerFrame,
                             const std::vector<uint8_t>& frameChunks)
{
    std::vector<uint8_t> out;
    out.reserve(flc::headerSize + frameChunks.size());
    putLong(out, static_cast<int64_t>(flc::headerSize + frameChunks.size()));
    putWord(out, 0xAF12);
    putWord(out, frameCount);
    putWord(out, width);
    putWord(out, height);
    putWord(out, 8);  // depth
    putWord(out, 3);  // flags: ring frame written, header complete
    putLong(out, millisecondsPerFrame);
    out.resize(38, 0);  // reserved, dates and serial numbers
    putWord(out, 1);    // aspect 1:1
    putWord(out, 1);
    out.resize(80, 0);
    if (frameChunks.size() >= 4) {
        // The first chunk's size field tells where the second begins: a first chunk of 1000 bytes
        // puts it at 128 + 1000 = 1128. The top byte is made unsigned before its shift, as 128 or
        // more would not fit an int.
        const uint32_t firstSize = frameChunks[0] | frameChunks[1] << 8 | frameChunks[2] << 16 |
                                   static_cast<uint32_t>(frameChunks[3]) << 24;
        putLong(out, flc::headerSize);
        putLong(out, flc::headerSize + firstSize);  // where players go on after the ring frame
    }
    out.resize(flc::headerSize, 0);
    out.insert(out.end(), frameChunks.begin(), frameChunks.end());
    return out;
}

bool flcColor256Chunk(std::vector<uint8_t>& out, const Palette* previous, const Palette& palette)
{
    int first = 0;
    int last = 255;
    if (previous) {
        while (first < 256 && std::memcmp(&(*previous)[3 * first], &palette[3 * first], 3) == 0)
            ++first;
        if (first == 256)
            return false;
        // Needs no lower bound, as entry first differs and stops the search. With entries 10 and
        // 12 changed, first is 10 and last 12, and the unchanged 11 is stored too.
        while (std::memcmp(&(*previous)[3 * last], &palette[3 * last], 3) == 0)
            --last;
    }
    const size_t start = openSubChunk(out, flc::color256);
    // A single packet: the number of entries to skip, the number stored, then their colours.
    putWord(out, 1);
    putByte(out, first);
    putByte(out, (last - first + 1) & 0xFF);  // 0 stands for 256
    const size_t colours = out.size();
    out.resize(colours + 3 * static_cast<size_t>(last + 1 - first));
    for (int k = 3 * first; k < 3 * (last + 1); ++k)
        out[colours + k - 3 * first] = safety::widen(palette[k]);
    closeSubChunk(out, start);
    return true;
}

void flcByteRunChunk(std::vector<uint8_t>& out, int width, int height, const uint8_t* pixels)
{
    const size_t start = openSubChunk(out, flc::byteRun);
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = pixels + static_cast<size_t>(y) * width;
        const size_t countAt = out.size();
        putByte(out, 0);
        int count = byteRunLine(out, line, width);
        if (count > maxPackets) {  // the count byte must hold the real number: plain literals instead
            // Keeps the count byte and drops the packets behind it. The line then takes width /
            // 128 packets, rounded up, so a width of up to 32640 fits the byte.
            out.resize(countAt + 1);
            count = 0;
            for (int x = 0; x < width; x += maxNegative, ++count) {
                const int length = std::min(maxNegative, width - x);
                putByte(out, -length);
                out.insert(out.end(), line + x, line + x + length);
            }
        }
        out[countAt] = static_cast<uint8_t>(count);
    }
    closeSubChunk(out, start);
}

bool flcDeltaFlcChunk(std::vector<uint8_t>& out, int width, int height, const uint8_t* old, const uint8_t* now)
{
    if (width % 2 != 0)
        return false;
    const size_t start = openSubChunk(out, flc::deltaFlc);
    putWord(out, 0);
    int lines = 0;
    int skipped = 0;
    for (int y = 0; y < height; ++y) {
        const size_t lineStart = static_cast<size_t>(y) * width;
        const LineDelta line(old + lineStart, now + lineStart, width / 2, 2);
        if (!line.changed()) {
            ++skipped;
            continue;
        }
        // Skips are held back until a changed line follows, so unchanged lines at the bottom cost
        // nothing. A skip word needs its two top bits set, which -16384 (0xC000) just meets: 20000
        // lines become -16384 and -3616.
        for (; skipped > 0; skipped -= std::min(skipped, 16384))
            putWord(out, -std::min(skipped, 16384));
        const size_t countAt = out.size();
        putWord(out, 0);
        // encode has appended the packets before patchWord puts their number in place of the zero.
        // The two top bits must stay clear in a packet count: a line of 32640 pixels has 16320
        // pairs, so it stays below 16384.
        patchWord(out, countAt, line.encode(out));
        ++lines;
    }
    // Takes back the header and the line count; true with nothing appended means there was no
    // change to code.
    if (lines == 0) {
        out.resize(start);
        return true;
    }
    patchWord(out, start + flc::chunkHeaderSize, lines);
    closeSubChunk(out, start);
    return true;
}

bool flcDeltaFliChunk(std::vector<uint8_t>& out, int width, int height, const uint8_t* old, const uint8_t* now)
{
    auto lineAt = [&](int y) {
        const size_t lineStart = static_cast<size_t>(y) * width;
        return LineDelta(old + lineStart, now + lineStart, width, 1);
    };
    int first = 0;
    while (first < height && !lineAt(first).changed())
        ++first;
    if (first == height)
        return true;
    int last = height - 1;
    // Line first is known to differ, so this stops there at the latest.
    while (!lineAt(last).changed())
        --last;
    const size_t start = openSubChunk(out, flc::deltaFli);
    putWord(out, first);
    putWord(out, last - first + 1);
    // Unchanged lines inside the band are coded too, each as a zero packet count.
    for (int y = first; y <= last; ++y) {
        const size_t countAt = out.size();
        putByte(out, 0);
        const int packets = lineAt(y).encode(out);
        // A count of 256 would wrap to 0 in its byte, so the whole chunk is dropped, lines already
        // coded included.
        if (packets > maxPackets) {
            out.resize(start);
            return false;
        }
        out[countAt] = static_cast<uint8_t>(packets);
    }
    closeSubChunk(out, start);
    return true;
}

}  // namespace writers
