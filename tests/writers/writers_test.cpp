/*
 * Encodes sample pictures, animations and archives with the three writers and checks the results
 * from two sides. Files for the decoder tests go to disk, an external program turns them into RGB,
 * and that is compared with the source indices looked up in their palette. Header fields, archive
 * layout and refusals are read from bytes in memory, so those tests need no installed program,
 * while the decoder tests skip themselves without one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "archive_writer.h"
#include "flc_writer.h"
#include "pcx_writer.h"
#include "samples.h"
#include "writers/external_decoder.h"

namespace {

using namespace testing_support;

// The pixels are palette indices, width * height of them, or encodePcx throws. The name is both
// the trace label and the temporary file's stem.
struct PictureCase {
    const char* name;
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

std::vector<PictureCase> pictureCases()
{
    // PCX marks a run with the top two bits of a byte, so 191 (0xBF) is the last value that can
    // stand alone, and 192 and up need a run even for one pixel. A run counts to 63 at most, so a
    // 200-pixel row of one value takes at least four.
    return {
        {"tiny_odd_width", 7, 4, {0xC5, 0xFF, 0xC0, 1, 1, 1, 1, 0xFF, 0xFF, 0xC0, 0xC0, 0xC0, 2, 3,
                                  4, 4, 4, 4, 4, 4, 4, 0, 63, 64, 191, 192, 193, 255}},
        {"single_pixel", 1, 1, {0xD0}},
        {"runs_longer_than_63", 200, 3, std::vector<uint8_t>(600, 0xE7)},
        {"plasma", 320, 200, samples::plasmaFrame(320, 200, 5)},
        {"noise", 640, 460, samples::noise(640 * 460, 7)},
    };
}

TEST(PcxWriter, FfmpegAndImageMagickDecodeTheSamePixels)
{
    const bool ffmpeg = haveProgram("ffmpeg");
    const bool imageMagick = haveProgram("convert");
    if (!ffmpeg && !imageMagick)
        GTEST_SKIP() << "neither ffmpeg nor ImageMagick installed";
    const Palette palette = samples::rampPalette(40);
    for (const PictureCase& c : pictureCases()) {
        SCOPED_TRACE(c.name);
        const std::string path =
            writeTempFile(std::string(c.name) + ".pcx", encodePcx(c.width, c.height, c.pixels, palette));
        // Each decoder is held against the source pixels, not against the other, so one installed
        // program is enough for a full check.
        const std::vector<uint8_t> expected = rgbOf(c.pixels, palette);
        if (ffmpeg) {
            EXPECT_EQ(ffmpegRgb(path), expected);
        }
        if (imageMagick) {
            EXPECT_EQ(imageMagickRgb(path), expected);
        }
    }
}

TEST(PcxWriter, RefusesAPixelCountThatIsNotWidthTimesHeight)
{
    EXPECT_THROW(encodePcx(4, 4, std::vector<uint8_t>(15), Palette{}), std::invalid_argument);
    // Zero times four equals the empty pixel count, so only a check on the dimensions themselves
    // can refuse this one.
    EXPECT_THROW(encodePcx(0, 4, {}, Palette{}), std::invalid_argument);
}

// frames[i] is shown with palettes[i], so both vectors must have the same length.
struct Animation {
    int width;
    int height;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<Palette> palettes;
};

Animation makeAnimation(int width, int height, int count, std::vector<uint8_t> (*frame)(int, int, int),
                        int palettePeriod)
{
    Animation a{width, height, {}, {}};
    for (int t = 0; t < count; ++t) {
        a.frames.push_back(frame(width, height, t));
        // With a period of 3, frames 0-2 use ramp 0 and frames 3-5 ramp 1. A period of 0 keeps
        // ramp 0 and avoids the division.
        a.palettes.push_back(samples::rampPalette(palettePeriod ? t / palettePeriod : 0));
    }
    return a;
}

std::vector<uint8_t> write(const Animation& a)
{
    FlcWriter writer(a.width, a.height, 40);
    for (size_t i = 0; i < a.frames.size(); ++i)
        writer.addFrame(a.frames[i], a.palettes[i]);
    return writer.finish();
}

// Ignores the time argument, so successive frames are identical and a delta has nothing to record.
std::vector<uint8_t> stillFrame(int width, int height, int) { return samples::plasmaFrame(width, height, 3); }

TEST(FlcWriter, FfmpegDecodesEveryFrameAndTheRingFrameBackToTheFirst)
{
    if (!haveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg not installed";
    struct Case {
        const char* name;
        Animation animation;
    };
    // Width 15 leaves a single byte after seven byte pairs, and one frame alone makes the ring
    // frame lead back to itself.
    const Case cases[] = {
        {"plasma_palette_changes", makeAnimation(144, 90, 12, samples::plasmaFrame, 3)},
        {"boxes_far_apart", makeAnimation(320, 200, 10, samples::boxesFrame, 0)},
        {"odd_width_byte_delta", makeAnimation(15, 7, 6, samples::boxesFrame, 2)},
        {"unchanged_frames", makeAnimation(16, 10, 4, stillFrame, 0)},
        {"one_frame", makeAnimation(16, 10, 1, samples::plasmaFrame, 0)},
        {"wide_noisy_lines", makeAnimation(640, 4, 3, samples::plasmaFrame, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Animation& a = c.animation;
        const std::optional<std::vector<uint8_t>> rgb = ffmpegRgb(writeTempFile(std::string(c.name) + ".flc", write(a)));
        ASSERT_TRUE(rgb);
        const size_t frameBytes = static_cast<size_t>(a.width) * a.height * 3;
        // Must stop the test on a mismatch, because the loop below slices the buffer at these
        // offsets. One 16x10 frame gives 480 * 2 = 960 bytes.
        ASSERT_EQ(rgb->size(), frameBytes * (a.frames.size() + 1));  // ffmpeg also shows the ring frame
        for (size_t i = 0; i <= a.frames.size(); ++i) {
            // The last i equals the frame count and wraps to 0, so the ring frame is compared with
            // the first.
            const size_t k = i % a.frames.size();
            const std::vector<uint8_t> frame(rgb->begin() + i * frameBytes, rgb->begin() + (i + 1) * frameBytes);
            EXPECT_EQ(frame, rgbOf(a.frames[k], a.palettes[k])) << "frame " << i;
        }
    }
}

TEST(FlcWriter, LaterFramesAreDeltasAndTheHeaderIsComplete)
{
    const Animation a = makeAnimation(320, 200, 10, samples::boxesFrame, 0);
    const std::vector<uint8_t> file = write(a);
    // Fields are little-endian: the bytes 0x12, 0xAF read as 0xAF12.
    auto word = [&](size_t at) { return file[at] | file[at + 1] << 8; };
    auto dword = [&](size_t at) { return static_cast<uint32_t>(word(at) | word(at + 2) << 16); };
    EXPECT_EQ(dword(0), file.size());
    EXPECT_EQ(word(4), 0xAF12);
    // The ring frame is not counted here, although it is stored in the file.
    EXPECT_EQ(word(6), 10);
    EXPECT_EQ(word(8), 320);
    EXPECT_EQ(word(10), 200);
    EXPECT_EQ(dword(16), 40u);
    EXPECT_EQ(dword(80), 128u);
    // A frame chunk begins with its own size, so the dword at 128 gives the distance to the next
    // frame.
    EXPECT_EQ(dword(84), 128 + dword(128));  // frame 2 follows frame 1
    EXPECT_LT(file.size(), 128 + dword(128) + 10 * 3000);  // boxes of 24x24: deltas, not pictures
}

TEST(ArchiveWriter, LaysOutHeaderDirectoryAndEntries)
{
    const std::vector<uint8_t> file = packArchive({{"a.pcx", {1, 2, 3}}, {"B", {}}, {"c", {9}}});
    // 12 bytes of header, 64 per entry and 4 of data make 208. The checks below index the buffer
    // directly, so a wrong size has to end the test.
    ASSERT_EQ(file.size(), 12u + 64 * 3 + 4);
    EXPECT_EQ(std::memcmp(file.data(), "tAAt\3\0\0\0\0\0\0\0", 12), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[12]), "a.pcx");
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[52]), "B");
    // The directory is stored by column: all the 40-byte names, then all the sizes, then all the
    // offsets.
    const size_t sizes = 12 + 40 * 3;
    const size_t offsets = sizes + 12;
    // Sizes 3, 0, 1, then offsets from the file's start: data begins at 12 + 64 * 3 = 204. The
    // empty entry takes no room, so it shares offset 207 with the one after it.
    const uint8_t expectedTables[] = {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 204, 0, 0, 0, 207, 0, 0, 0, 207, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&file[sizes], expectedTables, sizeof expectedTables), 0);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + offsets + 12, file.begin() + offsets + 60), std::vector<uint8_t>(48, 0));
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()), (std::vector<uint8_t>{1, 2, 3, 9}));
}

TEST(ArchiveWriter, RefusesANameThatDoesNotFitItsField)
{
    // 39 characters and the terminating zero fill the 40-byte field exactly.
    EXPECT_NO_THROW(packArchive({{std::string(39, 'x'), {}}}));
    EXPECT_THROW(packArchive({{std::string(40, 'x'), {}}}), std::invalid_argument);
}

}  // namespace
