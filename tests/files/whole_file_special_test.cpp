// What is not a plain file (a pipe, a link) is written in place and stays what it was; permission
// bits carry over; a device that takes nothing fails. FIFOs, links and modes as a POSIX user
// makes them: not in the Windows build. Planted links, shared directories, full disks and
// signals: tests/velk-render/velk_render_files_test.sh.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

#include "fixtures/fixture_directory.h"
#include "files/whole_file.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WholeFile, APipeOrALinkIsWrittenInPlaceAndStaysWhatItWas)
{
    FixtureDirectory directory;
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::string heard;
    std::thread reader([&] { heard = contents("pipe"); });
    const std::string bytes = "through the pipe";
    EXPECT_TRUE(files::writeWholeFile("pipe", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    reader.join();
    EXPECT_EQ(heard, bytes);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status("pipe")));

    std::ofstream("target") << "old";
    fs::create_symlink("target", "link");
    EXPECT_TRUE(files::writeWholeFile("link", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("link")));
    EXPECT_EQ(contents("target"), bytes);
}

bool write(const std::string& path, const std::string& bytes)
{
    return files::writeWholeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(WholeFile, KeepsTheOldFilesPermissionsAndRefusesAReadOnlyOne)
{
    FixtureDirectory directory;
    const mode_t mask = umask(022);
    EXPECT_TRUE(write("new", "a"));
    const struct {
        mode_t mode;
        bool written;
    } cases[] = {{0600, true}, {0640, true}, {0755, true}, {0444, false}, {0400, false}};
    for (const auto& c : cases) {
        std::ofstream("file") << "old";
        ASSERT_EQ(chmod("file", c.mode), 0);
        EXPECT_EQ(write("file", "new"), c.written) << std::oct << c.mode;
        struct stat info;
        ASSERT_EQ(stat("file", &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode) << std::oct << c.mode;
        EXPECT_EQ(contents("file"), c.written ? "new" : "old") << std::oct << c.mode;
        if (!c.written) {
            EXPECT_EQ(files::cannotWrite("file"), "cannot write file: it is read-only");
        }
        chmod("file", 0600);
        fs::remove("file");
    }
    struct stat info;
    ASSERT_EQ(stat("new", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);  // a new file's, as the mask gives it
    umask(mask);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST(WholeFile, ADeviceThatTakesNothingFailsOnClose)
{
    EXPECT_FALSE(write("/dev/full", "lost"));
    EXPECT_EQ(files::cannotWrite("/dev/full"), "cannot write /dev/full: No space left on device");
}

}  // namespace
