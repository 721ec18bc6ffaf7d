// Output files appear whole or not at all, beside nothing of their making.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fixtures/fixture_directory.h"
#include "files/whole_file.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory iteration has no specified order, so comparing the result with a list is dependable
// only for a single name.
std::vector<std::string> directoryNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(WholeFile, TheFileAppearsOnlyWhenCommittedAndAFailureLeavesTheOldOne)
{
    FixtureDirectory directory;
    std::ofstream("out.bin") << "old";
    {
        files::WholeFile out("out.bin");
        ASSERT_NE(out.file(), nullptr);
        std::fputs("new and whole", out.file());
        // Without the flush the bytes could still sit in the stdio buffer, and finding the old
        // contents would prove nothing.
        std::fflush(out.file());
        EXPECT_EQ(contents("out.bin"), "old");
        EXPECT_TRUE(out.commit());
    }
    EXPECT_EQ(contents("out.bin"), "new and whole");
    // The first pass drops the object without a commit, the second commits with false; both must
    // leave the earlier contents.
    for (const bool committed : {false, true}) {
        files::WholeFile out("out.bin");
        std::fputs("half", out.file());
        if (committed) {
            EXPECT_FALSE(out.commit(false));  // a write that failed
        }
    }
    EXPECT_EQ(contents("out.bin"), "new and whole");
    // No partly written file may remain beside the output after the two abandoned writes.
    EXPECT_EQ(directoryNames(), std::vector<std::string>{"out.bin"});
    // A path that cannot be opened must show up in commit's result, even with nothing written.
    EXPECT_FALSE(files::WholeFile("no/such/directory/out.bin").commit());
}

}  // namespace
