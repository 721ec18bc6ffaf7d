/*
 * Checks the WAV writer through the bytes it leaves on disk. The first test appends two batches,
 * closes the file and reads it back to compare header fields and samples. The second expects a
 * failed write to surface as false from close, since append's result is not looked at.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fixtures/fixture_song.h"
#include "files/wav_writer.h"

namespace {

// Builds the value from the highest byte down, so the byte at the lowest offset ends up least
// significant: 0x34, 0x12 gives 0x1234. A file too short makes at() throw instead of reading past
// the end.
uint32_t little(const std::vector<uint8_t>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes.at(at + static_cast<size_t>(i));
    return value;
}

TEST(WavWriter, WritesA16BitStereoHeaderAndTheSamplesInOrder)
{
    FixtureDirectory directory;
    files::WavWriter wav("out.wav", 48000);
    const int16_t first[] = {1, -1, 0x1234, -0x8000};
    const int16_t second[] = {0x7FFF, 2};
    // The count is in stereo frames, not samples: 2 + 1 frames of 4 bytes make the 12 data bytes
    // expected below.
    wav.append(first, 2);
    wav.append(second, 1);
    ASSERT_TRUE(wav.close());
    std::ifstream in("out.wav", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(little(bytes, 4, 4), 36u + 12u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(little(bytes, 16, 4), 16u);     // format block size
    EXPECT_EQ(little(bytes, 20, 2), 1u);      // PCM
    EXPECT_EQ(little(bytes, 22, 2), 2u);      // channels
    EXPECT_EQ(little(bytes, 24, 4), 48000u);  // rate
    EXPECT_EQ(little(bytes, 28, 4), 192000u); // bytes per second
    EXPECT_EQ(little(bytes, 32, 2), 4u);      // bytes per frame
    EXPECT_EQ(little(bytes, 34, 2), 16u);     // bits
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    EXPECT_EQ(little(bytes, 40, 4), 12u);
    const std::vector<uint8_t> data(bytes.begin() + 44, bytes.end());
    // Negative samples are two's complement, low byte first: -1 is FF FF and -0x8000 is 00 80.
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 0, 0xFF, 0xFF, 0x34, 0x12, 0, 0x80, 0xFF, 0x7F, 2, 0}));
}

TEST(WavWriter, AFileThatCannotBeWrittenIsReported)
{
    // A missing directory, and a device that takes no bytes where the system has one (Windows
    // has none).
    std::vector<std::string> paths = {"/no/such/directory/out.wav"};
    if (std::filesystem::path::preferred_separator == '/')
        paths.push_back("/dev/full");
    for (const std::string& path : paths) {
        files::WavWriter wav(path, 44100);
        const std::vector<int16_t> samples(20000, 7);
        // 20000 samples are 10000 frames, 40000 bytes of data.
        wav.append(samples.data(), samples.size() / 2);
        EXPECT_FALSE(wav.close()) << path;
    }
}

}  // namespace
