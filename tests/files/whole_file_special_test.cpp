// What is not a plain file (a pipe, a link) is written in place and stays what it was. FIFOs
// and links as a POSIX user makes them: not in the Windows build.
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

}  // namespace
