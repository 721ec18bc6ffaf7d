// An in-memory Scream Tracker 3 module and the writer that lays it out as an S3M file.
//
// Build an S3mModule, fill its channels, orders, samples and patterns, and call writeS3m:
//
//     S3mModule m;
//     m.name = "fixture";
//     m.channelPans = {3, 12};                  // two channels, left and right
//     m.orders = {0, s3mSkipOrder, 1, s3mEndOrder};
//     S3mSample& s = m.samples.emplace_back();
//     s.data = {...};  s.loop = true;  s.loopEnd = s.data.size();
//     m.patterns.resize(2);
//     m.patterns[0].rows[0][0] = {s3mNote(4, 0), 1};     // C-4, sample 1, channel 0
//     m.patterns[1].rows[14][1] = {s3mNoNote, 0, s3mNoVolume, 'B', 3};
//     std::vector<uint8_t> file = writeS3m(m);
//
// The file is what Debian 12's libxmp 4.5 and libopenmpt read alike: Scream Tracker 3.20 header,
// unsigned mono samples, a pan table, every block 16-byte aligned and everything a parapointer
// reaches below 1 MiB. writeS3m throws std::invalid_argument for a module that cannot be stored so.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int s3mRows = 64;
constexpr int s3mMaxChannels = 32;
constexpr uint8_t s3mSkipOrder = 254;  // order-list marker the players pass over
constexpr uint8_t s3mEndOrder = 255;   // order-list marker that ends the song
constexpr uint8_t s3mNoNote = 255;
constexpr uint8_t s3mNoteCut = 254;
constexpr uint8_t s3mNoVolume = 255;

// Note byte for an octave (0..7) and a semitone (0 = C .. 11 = B); s3mNote(4, 0) is middle C,
// which a sample plays at its c2spd rate.
constexpr uint8_t s3mNote(int octave, int semitone)
{
    return static_cast<uint8_t>(octave << 4 | semitone);
}

// One channel's entry in one row. A field at its "none" value is left out of the file.
struct S3mCell {
    uint8_t note = s3mNoNote;      // s3mNote(...), s3mNoteCut or s3mNoNote
    uint8_t instrument = 0;        // sample number counted from 1, 0 = none
    uint8_t volume = s3mNoVolume;  // 0..64 or s3mNoVolume
    char command = 0;              // effect letter 'A'..'Z', 0 = none
    uint8_t info = 0;              // its parameter; C (break) rows are decimal-coded: 0x12 = row 12,
                                   // B (jump) takes an order-list index. With B and C on one row,
                                   // put B in the lower channel: only then do libxmp 4.5 and
                                   // libopenmpt agree (order of B, row of C).

    bool empty() const { return note == s3mNoNote && instrument == 0 && volume == s3mNoVolume && command == 0; }
};

// 64 rows; rows[row][channel]. Cells of channels the module does not have must stay empty.
struct S3mPattern {
    std::array<std::array<S3mCell, s3mMaxChannels>, s3mRows> rows{};
};

// A mono PCM sample. data holds signed 16-bit values; with eightBit set only their high bytes
// are stored. Loop points count samples; loopEnd is one past the last looped sample.
struct S3mSample {
    std::string name;      // up to 27 characters
    std::string fileName;  // up to 12 characters (a DOS file name), may stay empty
    std::vector<int16_t> data;
    bool eightBit = false;
    uint8_t volume = 64;   // default volume, 0..64
    uint32_t c2spd = 8363; // playback rate in Hz of note C-4, 1..65535
    bool loop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

// Length limits the writer enforces: ST3's own sample length, libxmp's list sizes.
constexpr size_t s3mMaxSampleLength = 64000;
constexpr size_t s3mMaxOrders = 254;
constexpr size_t s3mMaxPatterns = 254;
constexpr size_t s3mMaxSamples = 99;

struct S3mModule {
    std::string name;           // up to 27 characters
    uint8_t initialSpeed = 6;   // ticks per row, 1..255
    uint8_t initialTempo = 125; // BPM, 33..255
    uint8_t globalVolume = 64;  // 0..64; libxmp 4.5 ignores it, libopenmpt does not: keep 64
    uint8_t masterVolume = 48;  // SoundBlaster mix level, 16..127; the file always says stereo
    std::vector<uint8_t> channelPans;  // one per channel (1..32): 0 = left .. 15 = right
    std::vector<uint8_t> orders;       // pattern numbers, s3mSkipOrder, s3mEndOrder; padded to an
                                       // even count with s3mEndOrder when written
    std::vector<S3mSample> samples;    // sample n is instrument n + 1
    std::vector<S3mPattern> patterns;
};

std::vector<uint8_t> writeS3m(const S3mModule& module);
