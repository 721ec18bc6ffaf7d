/*
 * Turns an S3mModule into the bytes of a file. The module is checked in full first; then the
 * blocks are appended front to back to one growing buffer: header, orders, pointer tables, pans,
 * sample headers, patterns and sample data. Pointers and sample headers depend on positions not
 * yet known, so they are first written as zeros and filled in once their targets are placed. Each
 * block a parapointer names must therefore start on a 16-byte boundary.
 */
#include "s3m_writer.h"

#include <stdexcept>

#include "byte_writer.h"

namespace {

// Must equal the bytes writeSampleHeader produces. As a multiple of 16 it also keeps headers that
// follow each other aligned.
constexpr size_t sampleHeaderSize = 80;
constexpr size_t parapointerLimit = size_t{16} << 16;  // 16-bit parapointers reach below 1 MiB
// Tells readers that a pan table follows the pattern pointers; writeS3m has to write those 32
// bytes.
constexpr uint8_t defaultPanFlag = 252;

void require(bool condition, const std::string& what)
{
    if (!condition)
        throw std::invalid_argument("S3M writer: " + what);
}

// Little-endian output with the format's 16-byte alignment.
class Bytes {
public:
    void put8(uint32_t v) { writers::putByte(out, static_cast<int>(v & 0xFF)); }
    void put16(uint32_t v) { writers::putWord(out, static_cast<int>(v & 0xFFFF)); }
    void put32(uint32_t v) { writers::putLong(out, v); }
    // Writes exactly field bytes: shorter text is filled up with zeros, longer text is cut off
    // without an error. Text that fills the field has no terminating zero, which is why validate
    // allows 27 characters for a field of 28. An empty text reserves a zeroed block.
    void putText(const std::string& text, size_t field)
    {
        for (size_t i = 0; i < field; ++i)
            put8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
    void align16()
    {
        while (out.size() % 16)
            put8(0);
    }
    void patch16(size_t at, uint32_t v) { writers::patchWord(out, at, static_cast<int>(v & 0xFFFF)); }
    // The parapointer of the current (aligned) end.
    uint32_t parapointer() const
    {
        // Below the limit the quotient is at most 65535, so patch16 stores it without losing bits.
        // The division drops any remainder: an end at 0x12340 gives 0x1234, but so would 0x12345.
        require(out.size() < parapointerLimit, "the module does not fit in the first MiB");
        return static_cast<uint32_t>(out.size() / 16);
    }
    size_t size() const { return out.size(); }
    std::vector<uint8_t> out;
};

// Throws at the first broken rule, before a byte is written. The functions below index and narrow
// values without checks of their own, so a new field needs its limits here.
void validate(const S3mModule& m)
{
    require(m.name.size() <= 27, "song name longer than 27 characters");
    require(m.initialSpeed >= 1, "speed 0");
    require(m.initialTempo >= 33, "tempo below 33");
    require(m.globalVolume <= 64, "global volume above 64");
    require(m.masterVolume >= 16 && m.masterVolume <= 127, "master volume outside 16..127");
    require(!m.channelPans.empty() && m.channelPans.size() <= s3mMaxChannels, "channel count outside 1..32");
    for (uint8_t pan : m.channelPans)
        require(pan <= 15, "channel pan above 15");
    require(!m.orders.empty() && m.orders.size() <= s3mMaxOrders, "order count outside 1..254");
    // With at most 254 patterns the highest index is 253, so no pattern number collides with the
    // order markers 254 and 255.
    require(m.patterns.size() <= s3mMaxPatterns, "more than 254 patterns");
    for (uint8_t order : m.orders)
        require(order == s3mSkipOrder || order == s3mEndOrder || order < m.patterns.size(),
                "order names a missing pattern");
    require(m.samples.size() <= s3mMaxSamples, "more than 99 samples");
    for (const S3mSample& s : m.samples) {
        require(s.name.size() <= 27 && s.fileName.size() <= 12, "sample name too long");
        require(s.data.size() <= s3mMaxSampleLength, "sample longer than 64000");
        require(s.volume <= 64, "sample volume above 64");
        require(s.c2spd > 0 && s.c2spd <= 0xFFFF, "c2spd outside 1..65535");
        // An empty sample cannot loop, since loopEnd would have to be above 0 and at most 0.
        // Without loop the two points are ignored.
        require(!s.loop || (s.loopStart < s.loopEnd && s.loopEnd <= s.data.size()), "loop outside the sample");
    }
    for (const S3mPattern& p : m.patterns)
        for (const auto& row : p.rows)
            for (size_t ch = 0; ch < row.size(); ++ch) {
                const S3mCell& c = row[ch];
                if (c.empty())
                    continue;
                // writePattern visits just the module's channels and would drop this cell
                // silently.
                require(ch < m.channelPans.size(), "cell in a channel the module does not have");
                require(c.instrument <= m.samples.size(), "cell names a missing sample");
                require(c.volume <= 64 || c.volume == s3mNoVolume, "cell volume above 64");
                require(c.command == 0 || (c.command >= 'A' && c.command <= 'Z'), "command not a letter A..Z");
                // The low four bits hold the semitone and the high ones the octave: 0x4B is B-4,
                // while 0x4C has semitone 12 and is refused.
                require(c.note == s3mNoNote || c.note == s3mNoteCut || ((c.note & 15) < 12 && c.note < 0x80),
                        "note outside C-0..B-7");
            }
}

// orderCount is the padded count, not m.orders.size(). Readers find the pointer tables by skipping
// that many bytes after this 96-byte header, so it must match what writeS3m writes.
void writeHeader(Bytes& b, const S3mModule& m, size_t orderCount)
{
    b.putText(m.name, 28);
    b.put8(0x1A);
    b.put8(16);  // ST3 module
    b.put16(0);
    b.put16(static_cast<uint32_t>(orderCount));
    b.put16(static_cast<uint32_t>(m.samples.size()));
    b.put16(static_cast<uint32_t>(m.patterns.size()));
    b.put16(0);       // flags
    b.put16(0x1320);  // Scream Tracker 3.20
    b.put16(2);       // unsigned samples
    b.putText("SCRM", 4);
    b.put8(m.globalVolume);
    b.put8(m.initialSpeed);
    b.put8(m.initialTempo);
    // The top bit means stereo; masterVolume stays below 128 and leaves it free. The default 48
    // becomes 0xB0.
    b.put8(0x80 | m.masterVolume);
    b.put8(16);  // ultra-click removal, as ST3.20 writes it
    b.put8(defaultPanFlag);
    b.putText("", 10);  // reserved, special parapointer
    for (size_t ch = 0; ch < s3mMaxChannels; ++ch) {
        if (ch >= m.channelPans.size()) {
            b.put8(255);
            continue;
        }
        // Left PCM channels are types 0..7, right ones 8..15; players pan by that half.
        const uint32_t side = m.channelPans[ch] < 8 ? 0 : 8;
        // A side has eight types, so they repeat from the ninth channel on: channel 10 with pan 3
        // gets type 2. The finer position is kept in the pan table.
        b.put8(side + ch % 8);
    }
}

void writePattern(Bytes& b, const S3mModule& m, const S3mPattern& p)
{
    const size_t start = b.size();
    // Room for the block's length, which counts these two bytes too. The largest pattern takes 2 +
    // 64 * (32 * 6 + 1) = 12354 bytes, so 16 bits suffice.
    b.put16(0);
    for (const auto& row : p.rows) {
        for (size_t ch = 0; ch < m.channelPans.size(); ++ch) {
            const S3mCell& c = row[ch];
            // An empty cell on channel 0 would give a flag byte of 0, which readers take as the
            // end of the row.
            if (c.empty())
                continue;
            const bool noteOrInstrument = c.note != s3mNoNote || c.instrument != 0;
            const bool volume = c.volume != s3mNoVolume;
            const bool command = c.command != 0;
            // The channel fills the low five bits, the flags say which fields follow. A lone 'B'
            // with info 3 on channel 1 is stored as 0x81, 2, 3.
            b.put8(static_cast<uint32_t>(ch) | (noteOrInstrument ? 0x20 : 0) | (volume ? 0x40 : 0) |
                   (command ? 0x80 : 0));
            // Note and instrument share one flag, so both are written even if one is at its "none"
            // value.
            if (noteOrInstrument)
                b.put8(c.note), b.put8(c.instrument);
            if (volume)
                b.put8(c.volume);
            if (command)
                b.put8(static_cast<uint32_t>(c.command - '@')), b.put8(c.info);
        }
        b.put8(0);
    }
    b.patch16(start, static_cast<uint32_t>(b.size() - start));
}

void writeSampleData(Bytes& b, const S3mSample& s)
{
    for (int16_t v : s.data) {
        // Flipping the top bit moves -32768 to 0, 0 to 0x8000 and 32767 to 0xFFFF. Silence in an
        // 8-bit sample is thus 0x80.
        const uint32_t u = static_cast<uint16_t>(v ^ 0x8000);  // signed to unsigned
        if (s.eightBit)
            b.put8(u >> 8);
        else
            b.put16(u);
    }
}

// Builds the header apart and copies it over the zeros reserved at that offset, so b keeps its
// size and the data can follow at dataParapointer.
void writeSampleHeader(Bytes& b, size_t at, const S3mSample& s, uint32_t dataParapointer)
{
    Bytes h;
    h.put8(1);  // PCM sample
    h.putText(s.fileName, 12);
    h.put8(dataParapointer >> 16);
    h.put16(dataParapointer);
    // Length and loop points count samples, not bytes, for 16-bit data as well.
    h.put32(static_cast<uint32_t>(s.data.size()));
    h.put32(s.loop ? s.loopStart : 0);
    h.put32(s.loop ? s.loopEnd : 0);
    h.put8(s.volume);
    h.put8(0);
    h.put8(0);  // not packed
    h.put8((s.loop ? 1 : 0) | (s.eightBit ? 0 : 4));
    h.put32(s.c2spd);
    h.put32(0);
    // A non-zero GUS address makes libopenmpt take the file for ST3's own, as libxmp does.
    h.put16(1);
    h.put16(0);
    h.put32(0);
    h.putText(s.name, 28);
    h.putText("SCRS", 4);
    std::copy(h.out.begin(), h.out.end(), b.out.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<uint8_t> writeS3m(const S3mModule& m)
{
    validate(m);
    // Rounds an odd count up: 3 orders are stored as 4, the last one being s3mEndOrder.
    const size_t orderCount = m.orders.size() + m.orders.size() % 2;

    Bytes b;
    writeHeader(b, m, orderCount);
    for (size_t i = 0; i < orderCount; ++i)
        b.put8(i < m.orders.size() ? m.orders[i] : s3mEndOrder);
    const size_t samplePointers = b.size();
    b.putText("", 2 * m.samples.size());
    const size_t patternPointers = b.size();
    b.putText("", 2 * m.patterns.size());
    // Bit 0x20 marks the pan as valid: pan 12 is written as 0x2C. The unused channels below lack
    // that bit.
    for (uint8_t pan : m.channelPans)
        b.put8(0x20 | pan);
    for (size_t ch = m.channelPans.size(); ch < s3mMaxChannels; ++ch)
        b.put8(0x08);
    b.align16();

    const size_t sampleHeaders = b.size();
    for (size_t i = 0; i < m.samples.size(); ++i) {
        b.patch16(samplePointers + 2 * i, b.parapointer());
        b.putText("", sampleHeaderSize);
    }
    for (size_t i = 0; i < m.patterns.size(); ++i) {
        b.patch16(patternPointers + 2 * i, b.parapointer());
        writePattern(b, m, m.patterns[i]);
        b.align16();
    }
    // The data comes last because just the start of a block has to lie below the parapointer
    // limit; the final sample may run past it.
    for (size_t i = 0; i < m.samples.size(); ++i) {
        writeSampleHeader(b, sampleHeaders + sampleHeaderSize * i, m.samples[i], b.parapointer());
        writeSampleData(b, m.samples[i]);
        b.align16();
    }
    // A member of a local object is not moved implicitly on return; without std::move the whole
    // file would be copied.
    return std::move(b.out);
}
