/*
 * Checks the archive reader on small archives that are built in memory, sometimes damaged in one
 * directory field, written to a scratch folder and opened by name. One archive can be open at a
 * time, and file lookups go to it while it is open and to the disk otherwise; tests store
 * different text under the same name on each side to see which one answered. Open results from 0
 * down to -5 tell the outcomes apart. The later tests share a fixture whose entry holds the bytes
 * 0 to 99, so a byte read also tells its position.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "archive_writer.h"
#include "data/archive.h"
#include "fixtures/fixture_directory.h"
#include "writers/external_decoder.h"

namespace {

using testing_support::writeFile;
using Bytes = std::vector<uint8_t>;

// Stops at the first zero byte, so a literal with embedded zeros is cut there; the terminator
// itself is not included.
Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// Everything an entry holds, read through a handle; "none" when no handle comes back.
std::string contents(const char* name)
{
    // A missing name gives "none" while an entry of no bytes gives an empty string, so the tests
    // can tell the two apart.
    ArchiveFile* file = archiveFileOpen(name);
    if (!file)
        return "none";
    std::string s(static_cast<size_t>(file->length), '\0');
    archiveFileRead(s.data(), 1, s.size(), file);
    archiveFileClose(file);
    return s;
}

// An archive with a field of its directory overwritten.
Bytes patched(Bytes archive, size_t offset, int32_t value)
{
    // Writes the value lowest byte first. The cast to unsigned keeps the shifts plain for negative
    // values: -5 is stored as FB FF FF FF. The archive is taken by value, so the caller's copy
    // stays intact for the next case.
    for (int k = 0; k < 4; ++k)
        archive[offset + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
    return archive;
}

TEST(Archive, LookupIgnoresLetterCaseAndTakesTheLastMatch)
{
    FixtureDirectory scratch;
    // The first and third names are equal once case is folded, and the third one wins. The lookups
    // of "tub.pcxx" and "tub.pc" below show that a longer or shorter name is no match.
    writeFile("velk.dat", packArchive({{"Tub.pcx", text("first")}, {"other", text("x")}, {"tub.PCX", text("second")},
                                       {"\xC9t\xE9", text("accents")}}));
    ASSERT_EQ(archiveOpen("velk.dat"), 0);
    EXPECT_EQ(contents("TUB.pcx"), "second");
    EXPECT_EQ(contents("tub.pcx"), "second");
    EXPECT_EQ(contents("OTHER"), "x");
    EXPECT_EQ(contents("tub.pcxx"), "none");
    EXPECT_EQ(contents("tub.pc"), "none");
    EXPECT_EQ(contents("\xC9t\xE9"), "accents");
    EXPECT_EQ(contents("\xE9t\xE9"), "none");  // only A-Z fold
}

TEST(Archive, LookupsGoToDiskBeforeOpenAfterAFailedOpenAndAfterClose)
{
    FixtureDirectory scratch;
    writeFile("pic.pcx", text("on disk"));
    writeFile("velk.dat", packArchive({{"pic.pcx", text("in archive")}}));
    writeFile("bad.dat", text("TAAt\1\0\0\0"));
    EXPECT_EQ(contents("pic.pcx"), "on disk");
    EXPECT_EQ(contents("nowhere.pcx"), "none");
    EXPECT_EQ(contents("."), "none");  // a folder is no file to read
    EXPECT_EQ(archiveOpen("bad.dat"), -3);
    EXPECT_EQ(contents("pic.pcx"), "on disk");
    const int number = archiveOpen("velk.dat");
    ASSERT_EQ(number, 0);
    EXPECT_EQ(contents("pic.pcx"), "in archive");
    EXPECT_EQ(contents("PIC.PCX"), "in archive");
    archiveClose(-3);  // not the open archive's number: nothing closes
    EXPECT_EQ(contents("pic.pcx"), "in archive");
    archiveClose(number);
    EXPECT_EQ(contents("pic.pcx"), "on disk");

    ArchiveFile* loose = archiveFileOpen("pic.pcx");
    ASSERT_NE(loose, nullptr);
    // A file found on disk is its own extent: it starts at 0 and its length is the 7 bytes of "on
    // disk".
    EXPECT_EQ(archiveFileBase(loose), 0);
    EXPECT_EQ(archiveFileLength(loose), 7);
    archiveFileClose(loose);
}

TEST(Archive, ASecondOpenFailsAndLeavesTheFirstUsable)
{
    FixtureDirectory scratch;
    writeFile("velk.dat", packArchive({{"a", text("one")}}));
    writeFile("two.dat", packArchive({{"a", text("two")}}));
    ASSERT_EQ(archiveOpen("velk.dat"), 0);
    EXPECT_EQ(archiveOpen("two.dat"), -1);
    EXPECT_EQ(contents("a"), "one");
    EXPECT_TRUE(archiveFileExists("A"));
    EXPECT_FALSE(archiveFileExists("b"));
}

TEST(Archive, OpenFailuresLeaveTheArchiveClosed)
{
    const Bytes good = packArchive({{"pic", text("in archive")}});
    struct Case {
        const char* what;
        Bytes file;
        int result;
    };
    // The header takes 12 bytes and each entry 64, so one entry needs 76 bytes and a file cut to
    // 60 is too short. 1000 entries would need 64012 bytes, and 64 times 0x7FFFFFFF does not fit
    // in 32 bits. The value 0x74414154 is stored as "TAAt" where "tAAt" is expected.
    const Case cases[] = {
        {"magic in the wrong case", patched(good, 0, 0x74414154), -3},
        {"shorter than the magic", text("tAA"), -3},
        {"entry count 0", patched(good, 4, 0), -4},
        {"no entry count", text("tAAt"), -4},
        {"negative entry count", patched(good, 4, -1), -5},
        {"directory larger than the file", patched(good, 4, 1000), -5},
        {"count claiming 4 GB of directory", patched(good, 4, 0x7FFFFFFF), -5},
        {"directory cut short", Bytes(good.begin(), good.begin() + 60), -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDirectory scratch;
        writeFile("pic", text("on disk"));
        writeFile("velk.dat", c.file);
        EXPECT_EQ(archiveOpen("velk.dat"), c.result);
        EXPECT_EQ(contents("pic"), "on disk");
        // The same path now gets a sound archive, which shows that the failed open left nothing
        // behind to block this one. The close at the end of the loop matters: with an archive
        // still open, the next case would get -1.
        writeFile("velk.dat", good);
        ASSERT_EQ(archiveOpen("velk.dat"), 0);  // a later open may try again
        EXPECT_EQ(contents("pic"), "in archive");
        archiveClose(0);
    }
    FixtureDirectory scratch;
    EXPECT_EQ(archiveOpen("missing.dat"), -2);
    EXPECT_EQ(archiveOpen("."), -2);
    // The archive's own path is not held to the 40 bytes of an entry name: installed data may lie
    // anywhere.
    const std::string longName(200, 'v');
    writeFile(longName, good);
    EXPECT_EQ(archiveOpen(longName.substr(1).c_str()), -2);  // no such file
    ASSERT_EQ(archiveOpen(longName.c_str()), 0);
    EXPECT_EQ(contents("pic"), "in archive");
    archiveClose(0);
}

TEST(Archive, EntriesAreCutToWhatTheFileHolds)
{
    const Bytes archive = packArchive({{"a", text("0123456789")}, {"b", text("abc")}});
    // After the 12 header bytes come the 40-byte names of both entries, then a table of 4-byte
    // sizes and one of 4-byte offsets. Here the sizes start at 92 and the offsets at 100, so
    // patching either position changes entry "a".
    const size_t sizes = 12 + 40 * 2;
    const size_t offsets = sizes + 8;
    struct Case {
        const char* what;
        Bytes file;
        const char* a;
    };
    // An oversized entry runs on to the end of the file, so "a" also takes in the 3 bytes of "b".
    // Cutting 8 bytes removes those 3 and the last 5 of "a", leaving "01234". Impossible sizes and
    // offsets give an empty entry, not a failed open.
    const Case cases[] = {
        {"size past the end of the file", patched(archive, sizes, 1 << 30), "0123456789abc"},
        {"negative size", patched(archive, sizes, -5), ""},
        {"offset past the end of the file", patched(archive, offsets, 1 << 30), ""},
        {"negative offset", patched(archive, offsets, -100), ""},
        {"file cut inside the entry", Bytes(archive.begin(), archive.end() - 8), "01234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureDirectory scratch;
        writeFile("velk.dat", c.file);
        ASSERT_EQ(archiveOpen("velk.dat"), 0);
        EXPECT_EQ(contents("a"), c.a);
        archiveClose(0);
    }
}

TEST(Archive, ANameWithoutItsTerminatorMatchesNothing)
{
    FixtureDirectory scratch;
    Bytes archive = packArchive({{"a", text("first")}, {"b", text("second")}});
    // Fills the whole name field of the first entry, leaving no zero in it. The next field starts
    // with "b", so a comparison running past the 40 bytes would see the x's followed by "b"; the
    // second lookup below tries just that name.
    std::memset(&archive[12], 'x', 40);
    writeFile("velk.dat", archive);
    ASSERT_EQ(archiveOpen("velk.dat"), 0);
    EXPECT_EQ(contents(std::string(40, 'x').c_str()), "none");
    EXPECT_EQ(contents((std::string(40, 'x') + "b").c_str()), "none");
    EXPECT_EQ(contents("b"), "second");
}

// A handle on entry "e" of an archive where "e" holds 0..99 and is framed by other entries.
class Handle : public testing::Test {
protected:
    void SetUp() override
    {
        Bytes hundred(100);
        for (int i = 0; i < 100; ++i)
            hundred[i] = static_cast<uint8_t>(i);
        writeFile("velk.dat", packArchive({{"before", text("XXXX")}, {"e", hundred}, {"after", text("YYYY")}}));
        ASSERT_EQ(archiveOpen("velk.dat"), 0);
        file = archiveFileOpen("e");
        ASSERT_NE(file, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then the handle may still be
        // null.
        if (file)
            archiveFileClose(file);
    }
    // Reads one byte and moves the handle on by one; -1 means nothing was left, which keeps the
    // end apart from a stored 0.
    int nextByte()
    {
        uint8_t b = 0;
        return archiveFileRead(&b, 1, 1, file) == 1 ? b : -1;
    }

    FixtureDirectory scratch;
    ArchiveFile* file = nullptr;
};

TEST_F(Handle, ReadsWholeItemsClampedToTheEntry)
{
    ASSERT_EQ(archiveFileSeek(file, 90, 0), 0);
    uint8_t buffer[12];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(archiveFileRead(buffer, 4, 3, file), 2u);  // 10 left: 8 bytes
    EXPECT_EQ(buffer[0], 90);
    EXPECT_EQ(buffer[7], 97);
    EXPECT_EQ(buffer[8], 0xEE);
    EXPECT_EQ(archiveFileTell(file), 98);
    EXPECT_EQ(archiveFileRead(buffer, 4, 1, file), 0u);  // one item larger than what is left
    EXPECT_EQ(archiveFileTell(file), 98);
    EXPECT_EQ(archiveFileRead(buffer, 1, 5, file), 2u);
    EXPECT_EQ(buffer[1], 99);
    EXPECT_EQ(archiveFileRead(buffer, 1, 5, file), 0u);  // never into the next entry
    EXPECT_EQ(archiveFileRead(buffer, 1, 0, file), 0u);
    EXPECT_EQ(archiveFileRead(buffer, 0, 3, file), 3u);  // items of no bytes are all there
}

TEST_F(Handle, SeeksInsideTheEntryAndRefusesTargetsOutside)
{
    struct Case {
        int32_t start;
        int32_t offset;
        int mode;
        int result;
        int32_t position;  // within the entry, afterwards
    };
    // Mode 0 counts from the start, 1 from the current position and 2 from the end, so -30 in mode
    // 2 lands on 70. Position 100, just past the last byte, is allowed. A refused seek stays at
    // 50, and so does an unknown mode, which still returns 0. Adding INT32_MAX to 50 would
    // overflow 32 bits and must be refused too.
    const Case cases[] = {
        {50, 10, 0, 0, 10},   {50, 0, 0, 0, 0},     {50, -1, 0, -1, 50}, {50, 100, 0, 0, 100},
        {50, 101, 0, -1, 50}, {50, 5, 1, 0, 55},    {50, -50, 1, 0, 0},  {50, -51, 1, -1, 50},
        {50, 50, 1, 0, 100},  {50, 51, 1, -1, 50},  {50, -30, 2, 0, 70}, {50, 0, 2, 0, 100},
        {50, 1, 2, -1, 50},   {50, -100, 2, 0, 0},  {50, -101, 2, -1, 50}, {50, 10, 3, 0, 50},
        {50, -7, -1, 0, 50},  {50, INT32_MAX, 1, -1, 50}, {50, INT32_MIN, 2, -1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " mode " << c.mode);
        ASSERT_EQ(archiveFileSeek(file, c.start, 0), 0);
        EXPECT_EQ(archiveFileSeek(file, c.offset, c.mode), c.result);
        EXPECT_EQ(archiveFileTell(file), c.position);
        EXPECT_EQ(nextByte(), c.position < 100 ? c.position : -1);  // the stream went along
    }
}

TEST_F(Handle, TwoHandlesReadIndependently)
{
    ArchiveFile* other = archiveFileOpen("e");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(nextByte(), 0);
    ASSERT_EQ(archiveFileSeek(other, 40, 0), 0);
    uint8_t b = 0;
    archiveFileRead(&b, 1, 1, other);
    EXPECT_EQ(b, 40);
    EXPECT_EQ(nextByte(), 1);
    archiveFileRead(&b, 1, 1, other);
    EXPECT_EQ(b, 41);
    archiveFileClose(other);
    archiveClose(0);  // handles keep their own stream and extent
    EXPECT_EQ(nextByte(), 2);
}

TEST_F(Handle, ByteAndPositionOperations)
{
    EXPECT_EQ(archiveFileLength(file), 100);
    // The header, three directory entries and the 4 bytes of "before" put the entry at 12 + 192 +
    // 4 = 208. The position field counts from the start of the archive, while archiveFileTell
    // counts from the start of the entry.
    EXPECT_EQ(archiveFileBase(file), 12 + 64 * 3 + 4);
    EXPECT_EQ(file->position, file->base);
    EXPECT_EQ(archiveFileGetByte(file), 0);
    EXPECT_EQ(archiveFileGetByte(file), 1);
    int32_t position = -1;
    EXPECT_EQ(archiveFileGetPos(file, &position), 2);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(archiveFileEof(file), 0);
    EXPECT_EQ(archiveFileError(file), 0);

    // Setting a position takes only 0 to 99: 100 is refused here although archiveFileSeek accepts
    // it. A refusal leaves the handle where it was.
    for (int32_t bad : {-1, 100, 1000}) {
        EXPECT_EQ(archiveFileSetPos(file, &bad), -1);
        EXPECT_EQ(archiveFileTell(file), 2);
    }
    const int32_t last = 99;
    EXPECT_EQ(archiveFileSetPos(file, &last), 0);
    EXPECT_EQ(archiveFileGetByte(file), 99);
    EXPECT_EQ(archiveFileGetByte(file), -1);  // the next entry is not read
    EXPECT_EQ(archiveFileTell(file), 100);
    EXPECT_EQ(archiveFileEof(file), -1);
    EXPECT_EQ(archiveFileError(file), -1);
}

}  // namespace
