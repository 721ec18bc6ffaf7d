/*
 * Runs the velk-data program through the shell and judges it from outside, by its exit status, its
 * printed text and the files it leaves. Each test writes its input files, often archives built in
 * memory with packArchive, and passes their names to velkData, which returns the status and output
 * together. The tests expect status 0 for success, 1 when an archive or some of its entries are
 * refused, and 2 for a wrong command line.
 */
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

// Status is the exit code, or -1 if the shell did not exit normally, which equals no status the
// tests expect. Standard output and standard error are mixed in out.
struct ToolRun {
    int status;
    std::string out;
};

// limit: shell commands before velk-data's, such as a ulimit.
ToolRun velkData(const std::string& arguments, const std::string& limit = "")
{
    // The command string goes to the shell unquoted, so arguments are split at spaces and limit
    // can put whole commands in front.
    std::FILE* pipe = popen((limit + std::string(VELK_DATA) + " " + arguments + " 2>&1").c_str(), "r");
    std::string out;
    char block[4096];
    // Reads until the pipe closes, before pclose waits: a program with more output than the pipe
    // holds would otherwise never finish.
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
    // The first entry's data follows a 12-byte header and a directory of 64 bytes per entry: 12 +
    // 64 * 3 = 204. Each later offset adds the sizes before it, in name order: anim.flc,
    // notes.txt, pic.pcx.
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
    // PNG frames are numbered from 0, so 0002 is the last of the three frames added.
    EXPECT_TRUE(fs::exists("out/anim.flc-0002.png"));
    EXPECT_FALSE(fs::exists("out/anim.flc-0003.png"));  // no PNG of the ring frame
    EXPECT_FALSE(fs::exists("out/notes.txt.png"));
    // GTEST_SKIP leaves the test at once, so the checks that need no decoder come before it.
    if (!haveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg not installed: PNG contents not checked";
    EXPECT_EQ(ffmpegRgb("out/pic.pcx.png"), rgbOf(picture, palette));
    EXPECT_EQ(ffmpegRgb("out/anim.flc-0001.png"), rgbOf(samples::boxesFrame(16, 10, 1), samples::rampPalette(1)));
}

TEST(VelkData, RefusesNamesThatAreNoPlainFileNameOnLinuxOrWindowsAndPrintsNamesEscaped)
{
    FixtureDirectory scratch;
    // Each refused with one line naming it (escaped) and why; the rest extracted.
    const struct {
        const char* name;
        const char* why;
    } refused[] = {
        {"../escaped", "a path, not a name"},
        {"sub/dir", "a path, not a name"},
        {"sub\\dir", "a path, not a name"},
        {"..", "a directory's name"},
        {".", "a directory's name"},
        {"C:evil.txt", "a drive or a stream on Windows (':')"},
        {"x.txt:stream", "a drive or a stream on Windows (':')"},
        {"con", "a device on Windows"},
        {"aux.txt", "a device on Windows"},
        {"Nul.tar.gz", "a device on Windows"},
        {"COM1", "a device on Windows"},
        {"lpt9.dat", "a device on Windows"},
        {"trailing.", "a name that Windows cuts short (a dot or a space at its end)"},
        {"trailing ", "a name that Windows cuts short (a dot or a space at its end)"},
        {"what?", "a character that Windows does not take in names"},
        {"\x1b]0;owned\a\x1b[2J", "a character that Windows does not take in names"},
    };
    // The single content byte tells the groups apart: 1 for refused names, 3 for accepted ones, 4
    // for the duplicate.
    std::vector<ArchiveEntry> entries;
    for (const auto& entry : refused)
        entries.push_back({entry.name, {1}});
    // Near misses of the rules above: COM10 has two digits, lpt0 has digit 0, console.txt only
    // begins like a device, and .hidden has its dot in front, not at the end.
    for (const char* fine : {"fine", "COM10", "console.txt", "lpt0", ".hidden", "a.b.c"})
        entries.push_back({fine, {3}});
    entries.push_back({"FINE", {4}});  // one file with "fine" on Windows: the second is skipped
    writeFile("hostile.dat", packArchive(entries));
    const ToolRun extract = velkData("extract hostile.dat out");
    EXPECT_EQ(extract.status, 1);
    for (const auto& entry : refused) {
        // Only the escape and bell bytes change here; the backslash in sub\dir is expected as it
        // stands, not doubled.
        std::string shown;
        for (const char* c = entry.name; *c; ++c)
            shown += *c == 0x1b ? std::string("\\x1b") : *c == 7 ? std::string("\\x07") : std::string(1, *c);
        EXPECT_NE(extract.out.find("velk-data: entry '" + shown + "' skipped: " + entry.why + "\n"), std::string::npos)
            << entry.name << "\n" << extract.out;
    }
    EXPECT_NE(extract.out.find("entry 'FINE' skipped: an earlier entry has that file name\n"), std::string::npos);
    EXPECT_EQ(extract.out.find('\x1b'), std::string::npos);
    // Written relative to out, the entry "../escaped" would land here, beside that directory.
    EXPECT_FALSE(fs::exists("escaped"));
    for (const char* fine : {"fine", "COM10", "console.txt", "lpt0", ".hidden", "a.b.c"})
        EXPECT_EQ(readFile(std::string("out/") + fine), (Bytes{3})) << fine;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator("out"))
        files += entry.is_regular_file();
    // Six accepted names, six files. Where file names are case-sensitive, a wrongly extracted FINE
    // would be a seventh.
    EXPECT_EQ(files, 6u);

    const ToolRun list = velkData("list hostile.dat");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
    EXPECT_NE(list.out.find("\\x1b]0;owned\\x07\\x1b[2J\n"), std::string::npos) << list.out;
}

// The archive is read entry by entry, never whole: a 6 GiB archive (sparse) with a small entry
// extracts under a 1 GiB limit of address space, and a directory too large to read is an error
// with a line, not an abort. AddressSanitizer's shadow memory needs more than that limit.
TEST(VelkData, ExtractsFromAnArchiveLargerThanMemoryOneEntryAtATime)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "no address-space limit under AddressSanitizer";
#endif
    FixtureDirectory scratch;
    const int64_t large = int64_t{6} << 30;
    Bytes small = packArchive({{"a", Bytes(1 << 20, 7)}});
    writeFile("large.dat", small);
    // Growing the file leaves the entry's offset and size as they were; only unused length follows
    // its data.
    fs::resize_file("large.dat", static_cast<uintmax_t>(large));
    // The shell counts ulimit -v in KiB: 1048576 KiB is 1 GiB, and the program started after it
    // inherits the limit.
    const std::string limit = "ulimit -v 1048576; ";
    const ToolRun extract = velkData("extract large.dat limited", limit);
    EXPECT_EQ(extract.status, 0) << extract.out;
    EXPECT_EQ(readFile("limited/a"), Bytes(1 << 20, 7));

    // As many entries as 6 GiB can hold: 100 million, 6 GiB of directory.
    Bytes header = {'t', 'A', 'A', 't', 0, 0, 0, 0, 0, 0, 0, 0};
    // (6442450944 - 12) / 64 rounds down to 100663295, so the claimed directory fits inside the
    // file and its size is the only obstacle.
    const int64_t count = (large - 12) / 64;
    // Stores the count in bytes 4 to 7, lowest byte first, right after the four-letter mark.
    for (int i = 0; i < 4; ++i)
        header[4 + i] = static_cast<uint8_t>(count >> (8 * i));
    writeFile("directory.dat", header);
    fs::resize_file("directory.dat", static_cast<uintmax_t>(large));
    const ToolRun directory = velkData("extract directory.dat out", limit);
    EXPECT_EQ(directory.status, 1) << directory.out;
    EXPECT_NE(directory.out.find("velk-data: directory.dat: its directory is too large to read into memory\n"),
              std::string::npos)
        << directory.out;
}

TEST(VelkData, RefusesDamagedArchives)
{
    FixtureDirectory scratch;

    Bytes truncated = packArchive({{"a", Bytes(100, 1)}});
    // Cuts into the entry's data, which ends the file: 100 - 40 leaves the 60 bytes that the
    // listing reports. Listing still succeeds, as the directory is whole.
    truncated.resize(truncated.size() - 40);
    writeFile("truncated.dat", truncated);
    const ToolRun list = velkData("list truncated.dat");
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("(damaged: 60 bytes in the file)"), std::string::npos) << list.out;

    writeFile("bad.dat", {'n', 'o', 'p', 'e'});
    const ToolRun bad = velkData("list bad.dat");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "velk-data: bad.dat: not an archive (no \"tAAt\" at its start)\n");
    // A missing argument and an unknown command are both usage errors, kept apart from the status
    // 1 of a bad file.
    EXPECT_EQ(velkData("list").status, 2);
    EXPECT_EQ(velkData("frob").status, 2);
    const ToolRun help = velkData("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"list ARCHIVE", "extract ARCHIVE DIR [--png]", "pack DIR ARCHIVE"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

}  // namespace
