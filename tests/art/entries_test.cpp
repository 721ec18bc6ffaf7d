// The encoded entries: read back by the show's own readers and by ffmpeg, and the same on every run.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "anim/flc.h"
#include "archive_writer.h"
#include "art/catalogue.h"
#include "byte_writer.h"
#include "safety/colour.h"
#include "data/archive.h"
#include "data/pcx.h"
#include "writers/external_decoder.h"

using namespace art;

namespace {

// An archive file in the working directory under a name short enough for the reader, removed
// when the test ends.
class ArchiveOnDisk {
public:
    // The process id in the name keeps test processes sharing a working directory from writing
    // over each other's archive: id 4321 gives art-4321.dat.
    explicit ArchiveOnDisk(const std::vector<uint8_t>& bytes) : name("art-" + std::to_string(getpid()) + ".dat")
    {
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so the bytes are on disk before a reader opens it.
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    ~ArchiveOnDisk() { std::remove(name.c_str()); }
    const std::string name;
};

// Indices through a palette as ffmpeg gives them: the stored 8-bit components.
void appendRgb(std::vector<uint8_t>& out, const std::vector<uint8_t>& pixels, const Palette& palette)
{
    // Each index selects three consecutive palette components: index 2 appends entries 6, 7 and 8,
    // widened. The output grows by three bytes per pixel, and calls for successive frames simply
    // follow one another in it.
    for (uint8_t v : pixels)
        for (int k = 0; k < 3; ++k)
            out.push_back(safety::widen(palette[3 * v + k]));
}

}  // namespace

TEST(ShowEntries, ReadBackAlikeByTheShowsReadersAndByFfmpeg)
{
    const Artwork art = generateArt();
    const std::vector<ArchiveEntry> entries = encodeArt(art);
    // An assertion that stops the test, because the entries are indexed by position further down.
    ASSERT_EQ(entries.size(), 15u);
    const ArchiveOnDisk archive(packArchive(entries));
    ASSERT_EQ(archiveOpen(archive.name.c_str()), 0);
    const bool ffmpeg = testing_support::haveProgram("ffmpeg");
    // Hands ffmpeg one entry as a file of its own, without the archive around it. Entries are
    // counted with the pictures first and the animations after them.
    auto decodedByFfmpeg = [&](size_t entry) {
        return testing_support::ffmpegRgb(testing_support::writeTempFile(entries[entry].name, entries[entry].data));
    };
    for (size_t i = 0; i < art.pictures.size(); ++i) {
        const Picture& p = art.pictures[i];
        const char* name = pictureSources()[i].name;
        SCOPED_TRACE(name);
        // Pixels and palette start as zeros and the load calls' results are not looked at, so a
        // failed load shows up as a mismatch in the comparisons below.
        std::vector<uint8_t> pixels(p.pixels.size());
        Palette palette{};
        pcxLoadPixels(pixels.data(), name, uint32_t(pixels.size()));
        pcxReadPalette(palette, name);
        EXPECT_EQ(pixels, p.pixels);
        EXPECT_EQ(palette, p.palette);
        if (ffmpeg) {
            std::vector<uint8_t> expected;
            appendRgb(expected, p.pixels, p.palette);
            const auto decoded = decodedByFfmpeg(i);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_TRUE(*decoded == expected);
        }
    }
    for (size_t i = 0; i < art.animations.size(); ++i) {
        const Animation& a = art.animations[i];
        const char* name = animationSources()[i].name;
        SCOPED_TRACE(name);
        FlcAnimation* flc = flcOpen(name);
        ASSERT_NE(flc, nullptr);
        EXPECT_EQ(flc->width, a.width);
        EXPECT_EQ(flc->height, a.height);
        ASSERT_EQ(flc->frameTotal, int(a.frames.size()));
        for (size_t f = 0; f < a.frames.size(); ++f) {
            // A frame has to be decoded before it can be compared: the first call after opening
            // yields frame 0.
            flcNextFrame(flc);
            ASSERT_TRUE(std::equal(a.frames[f].begin(), a.frames[f].end(), flc->pixels)) << "frame " << f;
            ASSERT_EQ(*flc->palette, a.palette);
        }
        EXPECT_EQ(flc->currentFrame, 0);  // wrapped: exactly frameTotal frames
        flcClose(flc);
        if (ffmpeg) {
            // ffmpeg also plays the ring frame, which leads back to the first picture.
            std::vector<uint8_t> expected;
            for (const std::vector<uint8_t>& frame : a.frames)
                appendRgb(expected, frame, a.palette);
            appendRgb(expected, a.frames.front(), a.palette);
            // Animation i lies behind all the pictures, hence the offset. With n frames, n + 1
            // pictures are expected from ffmpeg.
            const auto decoded = decodedByFfmpeg(art.pictures.size() + i);
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(decoded->size(), expected.size());
            EXPECT_TRUE(*decoded == expected);
        }
    }
    archiveClose(0);
    // Skipping comes last, so that the checks with the show's readers have already run when ffmpeg
    // is absent.
    if (!ffmpeg)
        GTEST_SKIP() << "ffmpeg not installed: read back by the show's readers only";
}

TEST(ShowEntries, SameBytesOnEveryRun)
{
    // Both calls run in one process, so state left behind by the first that altered the second
    // would show as a difference.
    const std::vector<ArchiveEntry> first = showEntries();
    const std::vector<ArchiveEntry> second = showEntries();
    ASSERT_EQ(first.size(), 15u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, second[i].name);
        EXPECT_TRUE(first[i].data == second[i].data) << first[i].name;
    }
}
