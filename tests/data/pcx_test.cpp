#include <gtest/gtest.h>

#include <random>

#include "archive_writer.h"
#include "data/archive.h"
#include "data/pcx.h"
#include "pcx_writer.h"
#include "samples.h"
#include "fixtures/fixture_directory.h"
#include "writers/external_decoder.h"

namespace {

using testing_support::writeFile;
using Bytes = std::vector<uint8_t>;

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A picture file around hand-made coded data: a header of zeros, the codes, a palette.
Bytes rawPcx(const Bytes& coded, const Bytes& palette = Bytes(768, 0))
{
    return concat(concat(Bytes(128, 0), coded), palette);
}

// Decodes count pixels into a buffer filled with 0xEE beforehand.
Bytes decode(const char* name, uint32_t count, size_t bufferSize)
{
    Bytes out(bufferSize, 0xEE);
    pcxLoadPixels(out.data(), name, count);
    return out;
}

TEST(Pcx, WriterPicturesDecodeTheSameFromTheArchiveAndFromDisk)
{
    FixtureDirectory scratch;
    const Bytes plasma = samples::plasmaFrame(320, 200, 9);
    const Bytes noise = samples::noise(640 * 460, 3);
    const Palette palette = samples::rampPalette(17);
    const Bytes plasmaFile = encodePcx(320, 200, plasma, palette);
    const Bytes noiseFile = encodePcx(640, 460, noise, palette);
    writeFile("loose.pcx", plasmaFile);
    writeFile("velk.dat", packArchive({{"noise.pcx", noiseFile}, {"plasma.pcx", plasmaFile}}));
    ASSERT_EQ(archiveOpen("velk.dat"), 0);
    for (const char* name : {"loose.pcx", "plasma.pcx"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decode(name, 64000, 64000), plasma);
        Palette read{};
        pcxReadPalette(read, name);
        EXPECT_EQ(read, palette);
    }
    EXPECT_EQ(decode("noise.pcx", 640 * 460, 640 * 460), noise);
    pcxSetPalette("noise.pcx");
    EXPECT_EQ(colourRegisters(), palette);
}

TEST(Pcx, DecodesWriterPicturesToThePixelsFfmpegShows)
{
    if (!testing_support::haveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg not installed";
    const Bytes pixels = samples::plasmaFrame(640, 460, 4);
    const std::string path = testing_support::writeTempFile("p.pcx", encodePcx(640, 460, pixels, samples::rampPalette(9)));
    const std::optional<Bytes> theirs = testing_support::ffmpegRgb(path);
    ASSERT_TRUE(theirs);
    const Bytes decoded = decode(path.c_str(), 640 * 460, 640 * 460);
    Palette palette{};
    pcxReadPalette(palette, path.c_str());
    EXPECT_EQ(testing_support::rgbOf(decoded, palette), *theirs);
}

TEST(Pcx, RunCodes)
{
    struct Case {
        const char* what;
        Bytes coded;
        uint32_t count;
        Bytes expected;  // of a 6-byte buffer
    };
    const Bytes run63 = [] {
        Bytes b(63, 0xC0);
        b.resize(66, 0xEE);
        return b;
    }();
    const Case cases[] = {
        {"literals", {1, 2, 191}, 3, {1, 2, 191, 0xEE, 0xEE, 0xEE}},
        {"code 192 writes nothing", {0xC0, 9, 5}, 1, {5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"code 193 for a value above 191", {0xC1, 0xC5, 7}, 2, {0xC5, 7, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"a run cut at count", {1, 0xC5, 4}, 3, {1, 4, 4, 0xEE, 0xEE, 0xEE}},
        {"a literal ending at count ends decoding", {1, 2, 0xC3, 9}, 2, {1, 2, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"runs continue across rows", {0xC4, 3, 8}, 5, {3, 3, 3, 3, 8, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDirectory scratch;
        writeFile("p.pcx", rawPcx(c.coded));
        EXPECT_EQ(decode("p.pcx", c.count, 6), c.expected);
    }
    FixtureDirectory scratch;
    writeFile("p.pcx", rawPcx({0xFF, 0xC0}));
    EXPECT_EQ(decode("p.pcx", 63, 66), run63);  // code 255 writes its value 63 times
}

// The codes decoded one at a time, as plainly as they are defined: up to count pixels, fewer when
// the codes end first (a run code without its value writes nothing).
Bytes referenceDecode(const Bytes& coded, uint32_t count)
{
    Bytes out;
    for (size_t at = 0; at < coded.size() && out.size() < count; ++at) {
        if (coded[at] < 192) {
            out.push_back(coded[at]);
        } else if (at + 1 < coded.size()) {
            out.insert(out.end(), std::min<size_t>(coded[at] & 63, count - out.size()), coded[at + 1]);
            ++at;
        }
    }
    return out;
}

// Random codes in which a share of the bytes are run codes (any length, 0 included) and every
// value may itself look like a run code: stretches of run codes in a row, odd and even, make
// the bytes after them values or codes by turns.
Bytes randomCodes(size_t size, int runCodePercent, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes coded(size);
    for (uint8_t& b : coded)
        b = static_cast<int>(random() % 100) < runCodePercent ? static_cast<uint8_t>(192 + random() % 64)
                                                             : static_cast<uint8_t>(random() % 192);
    return coded;
}

TEST(Pcx, LargePicturesDecodeAsTheirCodesSayWhateverTheMixOfRunsAndLiterals)
{
    struct Case {
        const char* what;
        int runCodePercent;
    };
    // Over several blocks, so that runs and their values straddle block boundaries.
    const Case cases[] = {{"literals only", 0}, {"a few runs", 10}, {"mostly runs", 60}, {"run codes only", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDirectory scratch;
        const Bytes coded = randomCodes(4 * pcxBlockSize + 5000, c.runCodePercent, 7);
        writeFile("p.pcx", rawPcx(coded));
        const Bytes expected = referenceDecode(coded, 4000000);
        const uint32_t count = static_cast<uint32_t>(expected.size() - 1000);  // the codes go on past count
        Bytes out = decode("p.pcx", count, count + 100);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + count), Bytes(expected.begin(), expected.begin() + count));
        EXPECT_EQ(Bytes(out.begin() + count, out.end()), Bytes(100, 0xEE));
    }
}

TEST(Pcx, CodesEndingBeforeCountLeaveTheRestOfALargeDestinationAlone)
{
    // Cut anywhere, also between a run code and its value, and after runs of length 0 that
    // write nothing: what the codes give is written, nothing after it.
    struct Case {
        size_t cut;
        size_t emptyRuns;
    };
    constexpr size_t block = pcxBlockSize;
    const Bytes codes = randomCodes(3 * block, 20, 11);
    for (const Case c : {Case{3 * block - 1, 0}, Case{2 * block + 5001, 0}, Case{block + 1, 0}, Case{block - 1, 0},
                         Case{5000, 1}, Case{5000, 7}, Case{2 * block, 40}, Case{2 * block + 1, 300}}) {
        SCOPED_TRACE(testing::Message() << c.cut << " then " << c.emptyRuns << " empty runs");
        FixtureDirectory scratch;
        Bytes coded(codes.begin(), codes.begin() + c.cut);
        for (size_t k = 0; k < c.emptyRuns; ++k)
            coded.insert(coded.end(), {0xC0, 0xFF});
        writeFile("cut.pcx", concat(Bytes(128, 0), coded));  // no palette: the codes are all there is
        const Bytes expected = referenceDecode(coded, 1 << 24);
        const uint32_t count = static_cast<uint32_t>(expected.size() + 5000);
        const Bytes out = decode("cut.pcx", count, count);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + expected.size()), expected);
        EXPECT_EQ(Bytes(out.begin() + expected.size(), out.end()), Bytes(5000, 0xEE));
    }
}

TEST(Pcx, ARunCodeAtTheEndOfABlockTakesItsValueFromTheNextBlock)
{
    FixtureDirectory scratch;
    constexpr uint32_t literals = pcxBlockSize - 1;  // then a run code as the block's last byte
    Bytes coded(literals, 7);
    coded.push_back(0xC3);
    coded.push_back(0xD5);  // first byte of the second block
    coded.push_back(1);
    writeFile("p.pcx", rawPcx(coded));
    const Bytes out = decode("p.pcx", literals + 4, literals + 5);
    EXPECT_EQ(out[literals - 1], 7);
    EXPECT_EQ(out[literals], 0xD5);
    EXPECT_EQ(out[literals + 2], 0xD5);
    EXPECT_EQ(out[literals + 3], 1);
    EXPECT_EQ(out[literals + 4], 0xEE);
}

TEST(Pcx, PaletteIsTheEntrysLast768BytesShiftedTo6Bits)
{
    FixtureDirectory scratch;
    Bytes stored(768);
    for (int k = 0; k < 768; ++k)
        stored[k] = static_cast<uint8_t>(k);
    const Bytes picture = rawPcx({1, 2, 3}, stored);
    writeFile("velk.dat", packArchive({{"p.pcx", picture}, {"next", Bytes(800, 0xFF)}}));
    ASSERT_EQ(archiveOpen("velk.dat"), 0);
    Palette read{};
    pcxReadPalette(read, "p.pcx");
    for (int k = 0; k < 768; ++k)
        ASSERT_EQ(read[k], (k & 255) >> 2) << k;  // 0..3 -> 0, 252..255 -> 63
    pcxSetPalette("p.pcx");
    EXPECT_EQ(colourRegisters(), read);
}

TEST(Pcx, MissingOrDamagedPicturesLeaveTheirDestinationsAlone)
{
    FixtureDirectory scratch;
    writeFile("short.pcx", Bytes(100, 1));          // not even a header
    writeFile("cut.pcx", concat(Bytes(128, 0), {4, 0xC2, 5}));  // codes end before count, no palette
    writeFile("trailing.pcx", concat(Bytes(128, 0), {0xC3}));   // a run code without its value
    Palette untouched{};
    untouched.fill(42);
    setPalette(untouched);
    for (const char* name : {"missing.pcx", "short.pcx", "cut.pcx", "trailing.pcx"}) {
        SCOPED_TRACE(name);
        Palette palette = untouched;
        pcxReadPalette(palette, name);
        EXPECT_EQ(palette, untouched);
        pcxSetPalette(name);
        EXPECT_EQ(colourRegisters(), untouched);
    }
    EXPECT_EQ(decode("missing.pcx", 4, 4), Bytes(4, 0xEE));
    EXPECT_EQ(decode("short.pcx", 4, 4), Bytes(4, 0xEE));
    EXPECT_EQ(decode("cut.pcx", 6, 6), (Bytes{4, 5, 5, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(decode("trailing.pcx", 6, 6), Bytes(6, 0xEE));
}

}  // namespace
