// A WAV on a pipe, which cannot seek back to its header: the header goes first, with the sizes of
// a length known beforehand (exactly that many samples follow, padded with silence or cut) or
// with a stream's sizes. Pipes as a POSIX user makes them: not in the Windows build.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <thread>
#include <vector>

#include "files/wav_writer.h"

namespace {

uint32_t little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

// What a reader at the pipe's other end gets for a WAV of given frames, frameCount stereo pairs
// written, each sample 5.
std::vector<uint8_t> throughPipe(uint64_t frames, size_t frameCount)
{
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::vector<uint8_t> heard;
    std::thread reader([&] {
        uint8_t block[4096];
        for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;)
            heard.insert(heard.end(), block, block + n);
    });
    {
        files::WavWriter wav("/dev/fd/" + std::to_string(ends[1]), 44100, frames);
        const std::vector<int16_t> samples(2 * frameCount, 5);
        wav.append(samples.data(), frameCount);
        EXPECT_TRUE(wav.close());
    }
    close(ends[1]);
    reader.join();
    close(ends[0]);
    return heard;
}

TEST(WavWriter, OnAPipeTheHeaderComesFirstWithTheKnownLengthOrAStreamsSizes)
{
    const struct {
        uint64_t frames;
        size_t written;
        uint32_t riff;
        uint32_t data;
        size_t fives;  // samples of 5, then silence to the header's length
    } cases[] = {
        {100, 100, 36 + 400, 400, 200},
        {100, 60, 36 + 400, 400, 120},   // the show ended sooner: silence
        {100, 150, 36 + 400, 400, 200},  // beyond the length: cut
        {0, 10, 36, 0, 0},
        {files::WavWriter::unknownLength, 70, 0xFFFFFFFF, 0xFFFFFFFF, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::vector<uint8_t> heard = throughPipe(c.frames, c.written);
        ASSERT_GE(heard.size(), 44u);
        EXPECT_EQ(std::string(heard.begin(), heard.begin() + 4), "RIFF");
        EXPECT_EQ(little32(heard, 4), c.riff);
        EXPECT_EQ(std::string(heard.begin() + 36, heard.begin() + 40), "data");
        EXPECT_EQ(little32(heard, 40), c.data);
        const size_t samples = (heard.size() - 44) / 2;
        EXPECT_EQ(samples, c.frames == files::WavWriter::unknownLength ? 2 * c.written : 2 * c.frames);
        for (size_t i = 0; i < samples; ++i)
            ASSERT_EQ(heard[44 + 2 * i], i < c.fives ? 5 : 0) << i;
    }
}

}  // namespace
