#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "archive_writer.h"
#include "flc_writer.h"
#include "pcx_writer.h"
#include "samples.h"
#include "fixtures/fixture_directory.h"
#include "writers/external_decoder.h"

namespace {

using namespace testing_support;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

struct ToolRun {
    int status;
    std::string out;
};

ToolRun velkData(const std::string& arguments)
{
    std::FILE* pipe = popen((std::string(VELK_DATA) + " " + arguments + " 2>&1").c_str(), "r");
    std::string out;
    char block[4096];
    for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
        out.append(block, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(VelkData, PacksListsAndExtractsWithPngCopies)
{
    FixtureDirectory scratch;
    const Palette palette = samples::rampPalette(5);
    const Bytes picture = samples::plasmaFrame(7, 5, 1);  // odd width: the stored lines carry a pad byte
    FlcWriter writer(16, 10, 50);
    for (int t = 0; t < 3; ++t)
        writer.addFrame(samples::boxesFrame(16, 10, t), samples::rampPalette(t));
    const Bytes pcxFile = encodePcx(7, 5, picture, palette);
    const Bytes flcFile = writer.finish();
    fs::create_directory("in");
    writeFile("in/pic.pcx", pcxFile);
    writeFile("in/anim.flc", flcFile);
    writeFile("in/notes.txt", {'h', 'i'});

    ASSERT_EQ(velkData("pack in velk.dat").status, 0);
    const ToolRun list = velkData("list velk.dat");
    EXPECT_EQ(list.status, 0);
    const int start = 12 + 64 * 3;
    char expected[256];
    std::snprintf(expected, sizeof expected, "%10s %10s  name\n%10d %10zu  anim.flc\n%10zu %10zu  notes.txt\n%10zu %10d  pic.pcx\n",
                  "offset", "size", start, flcFile.size(), start + flcFile.size(), size_t{2}, start + flcFile.size() + 2,
                  static_cast<int>(pcxFile.size()));
    EXPECT_EQ(list.out, expected);

    ASSERT_EQ(velkData("extract velk.dat out --png").status, 0);
    EXPECT_EQ(readFile("out/pic.pcx"), pcxFile);
    EXPECT_EQ(readFile("out/anim.flc"), flcFile);
    EXPECT_EQ(readFile("out/notes.txt"), (Bytes{'h', 'i'}));
    EXPECT_TRUE(fs::exists("out/anim.flc-0002.png"));
    EXPECT_FALSE(fs::exists("out/anim.flc-0003.png"));  // no PNG of the ring frame
    EXPECT_FALSE(fs::exists("out/notes.txt.png"));
    if (!haveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg not installed: PNG contents not checked";
    EXPECT_EQ(ffmpegRgb("out/pic.pcx.png"), rgbOf(picture, palette));
    EXPECT_EQ(ffmpegRgb("out/anim.flc-0001.png"), rgbOf(samples::boxesFrame(16, 10, 1), samples::rampPalette(1)));
}

TEST(VelkData, RefusesDamagedArchivesAndNamesThatLeaveTheFolder)
{
    FixtureDirectory scratch;
    writeFile("hostile.dat", packArchive({{"../escaped", {1}}, {"sub/dir", {2}}, {"fine", {3}}}));
    const ToolRun extract = velkData("extract hostile.dat out");
    EXPECT_EQ(extract.status, 1);
    EXPECT_NE(extract.out.find("'../escaped' skipped"), std::string::npos) << extract.out;
    EXPECT_FALSE(fs::exists("escaped"));
    EXPECT_EQ(readFile("out/fine"), (Bytes{3}));

    Bytes truncated = packArchive({{"a", Bytes(100, 1)}});
    truncated.resize(truncated.size() - 40);
    writeFile("truncated.dat", truncated);
    const ToolRun list = velkData("list truncated.dat");
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("(damaged: 60 bytes in the file)"), std::string::npos) << list.out;

    writeFile("bad.dat", {'n', 'o', 'p', 'e'});
    const ToolRun bad = velkData("list bad.dat");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "velk-data: bad.dat: not an archive (no \"tAAt\" at its start)\n");
    EXPECT_EQ(velkData("list").status, 2);
    EXPECT_EQ(velkData("frob").status, 2);
    const ToolRun help = velkData("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"list ARCHIVE", "extract ARCHIVE DIR [--png]", "pack DIR ARCHIVE"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

}  // namespace
