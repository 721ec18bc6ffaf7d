/*
 * Checks the FLC player by building animation files in memory, opening them through a temporary
 * file and comparing picture, palette and playback state after decoded frames. The helpers
 * assemble sub-chunks into frames and frames into files. Expected pictures come from the writer's
 * sample frames, from ffmpeg, from a plain byte-run decoder kept here, or from bytes worked out by
 * hand. A frame is decoded over the picture before it, so several tests first play a COPY frame to
 * start from known contents. The FlcDamage tests fix what wrong sizes, counts and offsets lead to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "anim/flc.h"
#include "anim/flc_decoders.h"
#include "data/archive.h"
#include "flc_chunks.h"
#include "flc_writer.h"
#include "samples.h"
#include "writers/external_decoder.h"

namespace {

using namespace writers;
using Bytes = std::vector<uint8_t>;
using Animation = std::unique_ptr<FlcAnimation, decltype(&flcClose)>;

// When flcOpen gives null the pointer is empty and unique_ptr does not call flcClose, so tests can
// compare the result with nullptr.
Animation open(const Bytes& file)
{
    return Animation(flcOpen(testing_support::writeTempFile("anim.flc", file).c_str()), flcClose);
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A file whose header counts frameTotal frames, holding the given frame chunks.
Bytes file(int width, int height, int frameTotal, const std::vector<Bytes>& frames)
{
    return flcFile(width, height, frameTotal, 0, concat(frames));
}

Bytes frame(const std::vector<Bytes>& subChunks) { return flcFrameChunk(subChunks); }

Bytes pixelsOf(const FlcAnimation& a) { return Bytes(a.pixels, a.pixels + a.width * a.height); }

// COPY of a whole picture, to give a frame known contents.
Bytes copyChunk(const Bytes& pixels) { return flcSubChunk(flc::copy, pixels); }

// Values wrap at 256: ramp(768) is 0..255 three times over, and ramp(8, 1) is 1..8.
Bytes ramp(size_t n, int start = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(start + i);
    return b;
}

TEST(FlcPlayer, WriterAnimationsDecodeToTheirFramesAndPalettesAndLoopWithoutTheRingFrame)
{
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<uint8_t> (*frame)(int, int, int);
    };
    for (const Case& c : {Case{"plasma", 144, 90, samples::plasmaFrame}, Case{"boxes", 320, 200, samples::boxesFrame},
                          Case{"odd", 15, 7, samples::boxesFrame}}) {
        SCOPED_TRACE(c.name);
        const int count = 8;
        FlcWriter writer(c.width, c.height, 40);
        // The palette number t / 3 changes only at frames 3 and 6, so the frames between must keep
        // the colours they have, and the return to frame 0 must bring back the first palette.
        for (int t = 0; t < count; ++t)
            writer.addFrame(c.frame(c.width, c.height, t), samples::rampPalette(t / 3));
        Animation a = open(writer.finish());
        ASSERT_TRUE(a);
        EXPECT_EQ(a->width, c.width);
        EXPECT_EQ(a->height, c.height);
        EXPECT_EQ(a->frameTotal, count);
        EXPECT_EQ(pixelsOf(*a), Bytes(c.width * c.height, 0));
        EXPECT_EQ(a->paletteChanged, 0);
        // Seventeen calls are two full loops and one frame more. Call 8 has to give frame 0 again,
        // which fails if the closing ring frame is played as a ninth. currentFrame names the frame
        // the next call decodes, so it is checked before the call and the pixels after it.
        for (int call = 0; call < 2 * count + 1; ++call) {
            const int t = call % count;
            EXPECT_EQ(a->currentFrame, t);
            flcNextFrame(a.get());
            ASSERT_EQ(pixelsOf(*a), c.frame(c.width, c.height, t)) << "call " << call;
            ASSERT_EQ(*a->palette, samples::rampPalette(t / 3)) << "call " << call;
        }
        EXPECT_EQ(a->paletteChanged, 1);
    }
}

// Both decoders read the same file, so this checks writer and player against an independent
// reading of the format. The comparison is made in RGB, 144 * 90 * 3 = 38880 bytes a frame, so
// that palette errors show as well as pixel errors. The content switches from plasma to boxes at
// frame 15.
TEST(FlcPlayer, DecodesWriterAnimationsToTheFramesFfmpegShows)
{
    if (!testing_support::haveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg not installed";
    const int width = 144, height = 90, count = 30;
    FlcWriter writer(width, height, 40);
    for (int t = 0; t < count; ++t)
        writer.addFrame(t < 15 ? samples::plasmaFrame(width, height, t) : samples::boxesFrame(width, height, t),
                        samples::rampPalette(t / 4));
    const std::string path = testing_support::writeTempFile("anim.flc", writer.finish());
    const std::optional<Bytes> theirs = testing_support::ffmpegRgb(path);
    ASSERT_TRUE(theirs);
    const size_t frameBytes = width * height * 3;
    ASSERT_EQ(theirs->size(), frameBytes * (count + 1));  // ffmpeg also shows the ring frame
    Animation a(flcOpen(path.c_str()), flcClose);
    for (int t = 0; t < count; ++t) {
        flcNextFrame(a.get());
        const Bytes ours = testing_support::rgbOf(a->pixels, width * height, *a->palette);
        ASSERT_EQ(ours, Bytes(theirs->begin() + t * frameBytes, theirs->begin() + (t + 1) * frameBytes)) << "frame " << t;
    }
}

TEST(FlcPlayer, OneFrameAnimationDecodesFrameZeroOnEveryCall)
{
    Animation a = open(file(4, 2, 1, {frame({copyChunk(ramp(8))})}));
    for (int call = 0; call < 3; ++call) {
        // Spoiling the picture first proves that each call decodes the frame again; a player that
        // did nothing would leave the 99s.
        std::fill_n(a->pixels, 8, 99);
        flcNextFrame(a.get());
        EXPECT_EQ(a->currentFrame, 0);
        EXPECT_EQ(pixelsOf(*a), ramp(8));
    }
}

// The header's count of 3 includes the prefix chunk, which takes a call of its own, so the third
// call already wraps to the first frame.
TEST(FlcPlayer, EmptyFramesAndPrefixChunksUseUpAFrameWithoutChanges)
{
    const Bytes prefix = flcFrameChunk({copyChunk(Bytes(8, 7))}, flc::prefix);
    Animation a = open(file(4, 2, 3, {prefix, frame({copyChunk(ramp(8))}), frame({})}));
    flcNextFrame(a.get());
    EXPECT_EQ(pixelsOf(*a), Bytes(8, 0));  // the prefix chunk is stepped over
    EXPECT_EQ(a->currentFrame, 1);
    flcNextFrame(a.get());
    EXPECT_EQ(pixelsOf(*a), ramp(8));
    flcNextFrame(a.get());
    EXPECT_EQ(pixelsOf(*a), ramp(8));
    EXPECT_EQ(a->currentFrame, 0);
    EXPECT_EQ(a->frameCursor, a->firstFrame);
}

// The packet count is stored low byte first with a high byte of 0, so at most 255 packets fit. A
// packet is a skip, a count and three bytes an entry; a count of 0 stands for 256 entries.
Bytes colourChunk(int type, const std::vector<Bytes>& packets)
{
    Bytes data = {static_cast<uint8_t>(packets.size()), 0};
    return flcSubChunk(type, concat({data, concat(packets)}));
}

TEST(FlcPlayer, ColourPacketsSkipCountAndScale)
{
    Animation a = open(file(2, 2, 3,
                            {frame({colourChunk(flc::color256, {concat({{0, 0}, ramp(768)})})}),
                             frame({colourChunk(flc::color64, {{10, 2, 1, 2, 3, 4, 5, 6}, {5, 1, 61, 62, 63}})}),
                             frame({flcSubChunk(flc::color256, {0, 0})})}));  // no packets
    flcNextFrame(a.get());
    EXPECT_EQ(a->paletteChanged, 1);
    for (int k = 0; k < 768; ++k)
        ASSERT_EQ((*a->palette)[k], (k & 255) >> 2) << k;  // 0..3 -> 0, 252..255 -> 63
    Palette expected = *a->palette;
    // Each row is an entry number and its three values. Skips count on from the entry after the
    // previous packet: 10 and 11 are set first, so the next packet's skip of 5 leads from 12 to
    // 17.
    const uint8_t changes[][4] = {{10, 1, 2, 3}, {11, 4, 5, 6}, {17, 61, 62, 63}};
    for (const auto& c : changes)
        std::copy(c + 1, c + 4, &expected[3 * c[0]]);
    flcNextFrame(a.get());
    EXPECT_EQ(*a->palette, expected);  // 6-bit values stored unchanged, entries 10, 11 and 17
    // Cleared by hand, so that the last frame can show that a colour chunk without packets does
    // not set it.
    a->paletteChanged = 0;
    flcNextFrame(a.get());
    EXPECT_EQ(a->paletteChanged, 0);
}

// The byte 0x80 is -128, whose negation does not fit in a signed byte, so a decoder must widen the
// size before negating it. In a byte run it means 128 literal bytes, in a byte delta a run of 128
// values, and in a word delta a run of 128 pairs.
TEST(FlcPlayer, SizeMinus128InEveryKindOfPacket)
{
    const int width = 256;
    // Byte run: 128 literal bytes, then 127 times 9.
    const Bytes literal = ramp(128, 3);
    const Bytes byteRun = concat({{2, 0x80}, literal, {127, 9}});
    Bytes expected = literal;
    expected.resize(255, 9);
    // The packets cover 128 + 127 = 255 pixels; the last one keeps the 0 it had on opening.
    expected.push_back(0);

    Animation a = open(file(width, 1, 3,
                            {frame({flcSubChunk(flc::byteRun, byteRun)}),
                             frame({flcSubChunk(flc::deltaFli, {0, 0, 1, 0, 1, 0, 0x80, 5})}),
                             frame({flcSubChunk(flc::deltaFlc, {1, 0, 1, 0, 0, 0x80, 1, 2})})}));
    flcNextFrame(a.get());
    EXPECT_EQ(pixelsOf(*a), expected);
    flcNextFrame(a.get());
    std::fill_n(expected.begin(), 128, 5);
    EXPECT_EQ(pixelsOf(*a), expected);
    flcNextFrame(a.get());
    for (int i = 0; i < 256; ++i)
        expected[i] = i % 2 ? 2 : 1;
    EXPECT_EQ(pixelsOf(*a), expected);
}

// A byte-run chunk's data decoded over picture as plainly as the packets are defined: writes
// past the picture are dropped, a packet whose data is missing ends the chunk.
Bytes referenceByteRun(const Bytes& data, Bytes picture, int height)
{
    // The output position runs on from line to line and counts dropped writes too, so a line that
    // covers too much or too little shifts the start of the lines after it.
    size_t in = 0, at = 0;
    auto put = [&](uint8_t v) {
        if (at < picture.size())
            picture[at] = v;
        ++at;
    };
    for (int line = 0; line < height && in < data.size(); ++line)
        for (int packets = data[in++]; packets > 0 && in < data.size(); --packets) {
            // Zero and above is a run of one value, below zero that many literal bytes. A run of
            // size 0 writes nothing but still takes its value byte from the data.
            const int s = static_cast<int8_t>(data[in++]);
            if (s >= 0 && in == data.size())
                return picture;
            if (s < 0 && data.size() - in < static_cast<size_t>(-s))
                return picture;
            if (s >= 0) {
                const uint8_t v = data[in++];
                for (int k = 0; k < s; ++k)
                    put(v);
            } else {
                for (int k = 0; k < -s; ++k)
                    put(data[in++]);
            }
        }
    return picture;
}

// Lines of random packets of every size, covering whatever they cover (less or more than a line).
Bytes randomByteRunData(int height, uint32_t seed)
{
    // The standard fixes mt19937's output for a given seed, so the same seed gives the same
    // packets and a failure can be repeated.
    std::mt19937 random(seed);
    Bytes data;
    for (int line = 0; line < height; ++line) {
        const int packets = random() % 12;
        data.push_back(static_cast<uint8_t>(packets));
        for (int k = 0; k < packets; ++k) {
            const int s = static_cast<int>(random() % 256) - 128;
            data.push_back(static_cast<uint8_t>(s));
            for (int b = 0; b < (s >= 0 ? 1 : -s); ++b)
                data.push_back(static_cast<uint8_t>(random()));
        }
    }
    return data;
}

TEST(FlcPlayer, ByteRunPacketsOfEverySizeOverALargePicture)
{
    // Over the picture of the frame before: the packets change what they cover, whole or cut
    // anywhere (also after packets of size 0 that write nothing), and nothing else.
    const int width = 320, height = 200;
    const Bytes before = ramp(width * height, 5);
    const Bytes packets = randomByteRunData(height, 3);
    Bytes emptyTail = Bytes(packets.begin(), packets.begin() + packets.size() / 2);
    emptyTail.insert(emptyTail.end(), {0, 0, 0, 255});  // lines of no packets, then 255 runs of size 0
    for (int k = 0; k < 255; ++k)
        emptyTail.insert(emptyTail.end(), {0, 7});
    for (const Bytes& data : {packets, Bytes(packets.begin(), packets.begin() + 2001),
                              Bytes(packets.begin(), packets.begin() + packets.size() / 3), emptyTail}) {
        SCOPED_TRACE(data.size());
        Animation a = open(file(width, height, 2, {frame({copyChunk(before)}), frame({flcSubChunk(flc::byteRun, data)})}));
        // The first call lays down the known picture and the second decodes the byte run over it,
        // so pixels that the packets miss must still show the ramp.
        flcNextFrame(a.get());
        flcNextFrame(a.get());
        ASSERT_EQ(pixelsOf(*a), referenceByteRun(data, before, height));
    }
}

TEST(FlcPlayer, WordDeltaSkipsLinesAndCountsOnlyChangedOnes)
{
    // Words -3, then a line of one packet: skip 2 pixels, copy one pair.
    Animation a = open(file(4, 6, 1, {frame({flcSubChunk(flc::deltaFlc, {1, 0, 0xFD, 0xFF, 1, 0, 2, 1, 7, 8})})}));
    flcNextFrame(a.get());
    Bytes expected(24, 0);
    expected[3 * 4 + 2] = 7;
    expected[3 * 4 + 3] = 8;
    EXPECT_EQ(pixelsOf(*a), expected);
}

TEST(FlcPlayer, ByteDeltaChangesItsBandOfLines)
{
    // Skip 1 line, 2 lines: one packet (skip 1, run of 2 x 6); no packets.
    Animation a = open(file(4, 4, 1, {frame({flcSubChunk(flc::deltaFli, {1, 0, 2, 0, 1, 1, 0xFE, 6, 0})})}));
    flcNextFrame(a.get());
    Bytes expected(16, 0);
    expected[5] = expected[6] = 6;
    EXPECT_EQ(pixelsOf(*a), expected);
}

// Kinds 18 and 99 carry data that would show if it were decoded as a picture. Picture and palette
// must both come through the second frame unchanged, and the black chunk then clears the pixels.
TEST(FlcPlayer, BlackCopyAndSteppedOverKinds)
{
    Animation a = open(file(4, 2, 3,
                            {frame({colourChunk(flc::color64, {{0, 1, 1, 2, 3}}), copyChunk(ramp(8, 1))}),
                             frame({flcSubChunk(18, Bytes(8, 1)), flcSubChunk(99, Bytes(8, 2))}),
                             frame({flcSubChunk(flc::black, {})})}));
    flcNextFrame(a.get());
    const Palette palette = *a->palette;
    flcNextFrame(a.get());
    EXPECT_EQ(pixelsOf(*a), ramp(8, 1));
    EXPECT_EQ(*a->palette, palette);
    flcNextFrame(a.get());
    EXPECT_EQ(pixelsOf(*a), Bytes(8, 0));
}

// The two calls with null have no expectation and pass by returning, so a failed open may be
// handed on to either function.
TEST(FlcPlayer, OpensThroughTheArchiveOrNotAtAll)
{
    EXPECT_EQ(flcOpen("no-such.flc"), nullptr);
    flcNextFrame(nullptr);
    flcClose(nullptr);
}

// Damaged files: every case opens and plays without leaving its buffers (the sanitizer build checks
// the accesses); each shows the result chosen for its kind of damage.

Bytes withLong(Bytes file, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        file[at + k] = static_cast<uint8_t>(value >> (8 * k));
    return file;
}

// The sides are 16-bit values at bytes 8..11, low byte first, so a height of -2 is written as 0xFE
// 0xFF. Each case damages a fresh copy of the good file.
TEST(FlcDamage, HeadersWithoutAUsablePictureOpenAsNoAnimation)
{
    const Bytes good = file(4, 2, 1, {frame({copyChunk(ramp(8))})});
    struct Case {
        const char* what;
        int width;
        int height;
    };
    for (const Case& c : {Case{"width 0", 0, 2}, Case{"negative height", 4, -2}, Case{"over 16 MB", 32767, 32767}}) {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        damaged[8] = static_cast<uint8_t>(c.width);
        damaged[9] = static_cast<uint8_t>(c.width >> 8);
        damaged[10] = static_cast<uint8_t>(c.height);
        damaged[11] = static_cast<uint8_t>(c.height >> 8);
        EXPECT_EQ(open(damaged), nullptr);
    }
    EXPECT_EQ(open(Bytes(7, 0)), nullptr);  // too short to hold the sides
}

// The size at byte 0 is only a claim. What is held ends where the claim or the real file ends,
// whichever comes first, less the 128-byte header and not below 0; a claim of 100 bytes therefore
// leaves nothing.
TEST(FlcDamage, DataIsHeldOnlyAsFarAsTheFileGoes)
{
    const Bytes good = file(4, 2, 1, {frame({copyChunk(ramp(8))})});
    Animation claimsFourGigabytes = open(withLong(good, 0, 0xFFFFFFF0));
    ASSERT_TRUE(claimsFourGigabytes);
    EXPECT_EQ(claimsFourGigabytes->fileDataSize, static_cast<int32_t>(good.size() - 128));
    flcNextFrame(claimsFourGigabytes.get());
    EXPECT_EQ(pixelsOf(*claimsFourGigabytes), ramp(8));

    Animation claimsLessThanAHeader = open(withLong(good, 0, 100));
    ASSERT_TRUE(claimsLessThanAHeader);
    EXPECT_EQ(claimsLessThanAHeader->fileDataSize, 0);

    // Sixty bytes still hold the sides, so the animation opens, but there is no frame to decode
    // and the picture stays black.
    Animation headerOnly = open(Bytes(good.begin(), good.begin() + 60));
    ASSERT_TRUE(headerOnly);
    EXPECT_EQ(headerOnly->fileDataSize, 0);
    flcNextFrame(headerOnly.get());
    EXPECT_EQ(headerOnly->currentFrame, 0);
    EXPECT_EQ(pixelsOf(*headerOnly), Bytes(8, 0));

    Animation cutInsideAFrame = open(Bytes(good.begin(), good.end() - 3));
    flcNextFrame(cutInsideAFrame.get());
    EXPECT_EQ(pixelsOf(*cutInsideAFrame), concat({ramp(5), Bytes(3, 0)}));  // the copy takes what is there
}

TEST(FlcDamage, PlaybackWrapsWhenTheNextFrameWouldStartOutsideTheData)
{
    const Bytes a = frame({copyChunk(Bytes(8, 1))});
    const Bytes b = frame({copyChunk(Bytes(8, 2))});
    struct Case {
        const char* what;
        Bytes file;
        std::vector<int> frames;  // currentFrame after each call
        std::vector<int> pixels;  // what the picture holds then: 1 after frame a, 2 after frame b
    };
    // In the first three cases the frame count is no guide, so the end of the data stops playback:
    // after frame b the next start lies outside it and currentFrame returns to 0. In the last two
    // the size of frame a is spoiled; a is still decoded, but b cannot be found from it, so a
    // repeats.
    const Case cases[] = {
        {"frame count 0", file(4, 2, 0, {a, b}), {1, 0, 1, 0}, {1, 2, 1, 2}},
        {"negative frame count", file(4, 2, -3, {a, b}), {1, 0, 1, 0}, {1, 2, 1, 2}},
        {"more frames counted than present", file(4, 2, 9, {a, b}), {1, 0, 1, 0}, {1, 2, 1, 2}},
        {"frame size past the data", file(4, 2, 2, {withLong(a, 0, 1 << 20), b}), {0, 0, 0}, {1, 1, 1}},
        {"frame size 0", file(4, 2, 2, {withLong(a, 0, 0), b}), {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animation anim = open(c.file);
        ASSERT_TRUE(anim);
        for (size_t call = 0; call < c.frames.size(); ++call) {
            flcNextFrame(anim.get());
            EXPECT_EQ(anim->currentFrame, c.frames[call]) << "call " << call;
            EXPECT_EQ(anim->pixels[0], c.pixels[call]) << "call " << call;
        }
    }
}

TEST(FlcDamage, SubChunkSizesThatCannotBeFollowedEndTheFrame)
{
    const Bytes black = flcSubChunk(flc::black, {});
    // A sub-chunk's own header takes 6 bytes, so a size of 5 would put the next sub-chunk inside
    // this one's header.
    const Bytes tooSmall = withLong(copyChunk(Bytes(8, 5)), 0, 5);
    Animation a = open(file(4, 2, 2, {frame({copyChunk(ramp(8))}), frame({tooSmall, black})}));
    flcNextFrame(a.get());
    flcNextFrame(a.get());
    EXPECT_EQ(pixelsOf(*a), ramp(8));  // neither the damaged copy nor the black after it

    // Here the size points far past the data but the header is whole, so the copy is still
    // decoded. Had the black chunk been reached, the picture would be all 0.
    const Bytes pastTheData = withLong(copyChunk(ramp(8, 1)), 0, 1 << 30);
    Animation b = open(file(4, 2, 1, {frame({pastTheData, black})}));
    flcNextFrame(b.get());
    EXPECT_EQ(pixelsOf(*b), ramp(8, 1));  // decoded with the data there is, nothing after it
}

TEST(FlcDamage, WritesOutsideThePictureOrPaletteAreDropped)
{
    struct Case {
        const char* what;
        Bytes chunk;
        Bytes expected;  // the 4x2 picture, starting from 0..7
    };
    const Case cases[] = {
        {"byte run past the end", flcSubChunk(flc::byteRun, {1, 0x7F, 9, 1, 0x80}), Bytes(8, 9)},
        {"byte-run lines past the height", flcSubChunk(flc::byteRun, {1, 6, 3, 1, 6, 4, 1, 6, 5}),
         {3, 3, 3, 3, 3, 3, 4, 4}},
        {"byte delta above the top", flcSubChunk(flc::deltaFli, {0xFF, 0xFF, 3, 0, 1, 0, 0xFC, 9, 1, 1, 0xFE, 8, 0}),
         {0, 8, 8, 3, 4, 5, 6, 7}},
        {"byte delta below the bottom", flcSubChunk(flc::deltaFli, {2, 0, 1, 0, 1, 0, 0x80, 9}), ramp(8)},
        {"byte delta skip past the line", flcSubChunk(flc::deltaFli, {1, 0, 1, 0, 1, 0xFF, 0x7F, 1, 2, 3}), ramp(8)},
        {"word delta skip below the bottom", flcSubChunk(flc::deltaFlc, {1, 0, 0xFE, 0xFF, 1, 0, 0, 0x80, 9, 9}), ramp(8)},
        {"word delta pairs past the end", flcSubChunk(flc::deltaFlc, {1, 0, 0xFF, 0xFF, 1, 0, 2, 0xFE, 9, 8}),
         {0, 1, 2, 3, 4, 5, 9, 8}},
        {"odd-width word sets the last pixel", flcSubChunk(flc::deltaFlc, {1, 0, 0x2A, 0x80, 0, 0}), {0, 1, 2, 0x2A, 4, 5, 6, 7}},
        {"meaningless word passed over", flcSubChunk(flc::deltaFlc, {1, 0, 0, 0x40, 1, 0, 0, 1, 9, 9}),
         {9, 9, 2, 3, 4, 5, 6, 7}},
        {"copy shorter than the picture", flcSubChunk(flc::copy, {9, 9, 9, 9}), {9, 9, 9, 9, 4, 5, 6, 7}},
        {"literal cut by the end of the data", flcSubChunk(flc::deltaFli, {0, 0, 1, 0, 1, 0, 4, 9, 9}), ramp(8)},
        {"run without its value", flcSubChunk(flc::byteRun, {1, 0x7F}), ramp(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animation a = open(file(4, 2, 2, {frame({copyChunk(ramp(8))}), frame({c.chunk})}));
        flcNextFrame(a.get());
        flcNextFrame(a.get());
        EXPECT_EQ(pixelsOf(*a), c.expected);
    }
}

TEST(FlcDamage, ColourEntriesPast255AreNotWritten)
{
    Animation a = open(file(2, 2, 1, {frame({colourChunk(flc::color64, {{255, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                                       {200, 0}, {0, 1, 9, 9, 9}})})}));
    flcNextFrame(a.get());
    // Entry 255 takes bytes 765..767, and the first packet's other two entries fall past the end.
    // The position is then 258, so the later packets start further out still and must not wrap
    // round to the low entries.
    Palette expected{};
    expected[765] = 1;
    expected[766] = 2;
    expected[767] = 3;
    EXPECT_EQ(*a->palette, expected);
    EXPECT_EQ(a->paletteChanged, 1);
}

}  // namespace
