/*
 * Gives writer tests a second opinion on image files: bytes go to a temporary file, an outside
 * program decodes it to raw RGB through a pipe, and the result can be compared with the pixels
 * expanded through their palette. Temporary paths collect in one process-wide list, whose
 * destructor deletes the files at normal exit.
 */
#include "writers/external_decoder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/png_writer.h"

namespace testing_support {

namespace {

// Files written by the test case, removed when its process ends.
struct TempFiles {
    std::vector<std::string> paths;
    ~TempFiles()
    {
        for (const std::string& path : paths)
            std::remove(path.c_str());
    }
};
TempFiles tempFiles;

// Test cases run in parallel processes: each gets names of its own.
std::string uniquePrefix()
{
    // Null outside a running test, so temporary files can be written only from within one.
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return testing::TempDir() + "velk-" + test->test_suite_name() + "." + test->name() + "-" + std::to_string(getpid());
}

std::optional<std::vector<uint8_t>> runCapturing(const std::string& command)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::vector<uint8_t> out;
    uint8_t block[65536];
    for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;)
        out.insert(out.end(), block, block + n);
    // The status is known only after the output has been read to its end; a non-zero one discards
    // whatever was read.
    if (pclose(pipe) != 0)
        return std::nullopt;
    return out;
}

}  // namespace

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = uniquePrefix() + "-" + name;
    // Listed before writing, so even a partly written file is removed. The same name used twice in
    // one test gives the same path and overwrites the first file.
    tempFiles.paths.push_back(path);
    writeFile(path, bytes);
    return path;
}

std::vector<uint8_t> rgbOf(const uint8_t* pixels, size_t count, const Palette& palette)
{
    std::vector<uint8_t> rgb;
    rgb.reserve(count * 3);
    // Pixel value 2, for example, takes palette components 6, 7 and 8.
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            rgb.push_back(safety::widen(palette[3 * pixels[i] + k]));
    return rgb;
}

std::vector<uint8_t> rgbOf(const std::vector<uint8_t>& pixels, const Palette& palette)
{
    return rgbOf(pixels.data(), pixels.size(), palette);
}

bool haveProgram(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::optional<std::vector<uint8_t>> ffmpegRgb(const std::string& path)
{
    // The single quotes let the path hold spaces, but not a single quote.
    return runCapturing("ffmpeg -v error -nostdin -i '" + path + "' -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
}

std::optional<std::vector<uint8_t>> imageMagickRgb(const std::string& path)
{
    return runCapturing("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
}

}  // namespace testing_support
