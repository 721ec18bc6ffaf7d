/*
 * Checks the bytes writeS3m makes in three ways: by loading and playing them in libxmp and
 * libopenmpt, by following the raw offsets, and by passing modules that must be refused. Each test
 * starts from smallModule, changes what it needs and writes the result. The order walk goes
 * through both xmpWalk and openmptWalk and is held against one expected list. The checks rely on
 * the fixture's names, sizes and sample shapes, so a change there has to be carried into their
 * numbers.
 */
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "s3m_writer.h"
#include "song/module_walk.h"

namespace {

S3mCell effect(char command, uint8_t info)
{
    return {s3mNoNote, 0, s3mNoVolume, command, info};
}

// Two channels, one looped 8-bit sample and one 16-bit sample, three patterns.
S3mModule smallModule()
{
    S3mModule m;
    m.name = "writer fixture";
    m.channelPans = {3, 12};
    m.orders = {0, 1, 2};
    S3mSample& a = m.samples.emplace_back();
    a.name = "square";
    a.fileName = "SQUARE.RAW";
    // Each period is 20 samples high and 20 low. The loop from 40 to 400 holds nine whole periods,
    // so the pitch stays steady across the turn.
    for (int i = 0; i < 400; ++i)
        a.data.push_back(static_cast<int16_t>(i % 40 < 20 ? 0x4000 : -0x4000));
    a.eightBit = true;
    a.loop = true;
    a.loopStart = 40;
    a.loopEnd = 400;
    a.c2spd = 20000;
    a.volume = 48;
    S3mSample& b = m.samples.emplace_back();
    b.name = "ramp";
    // Runs from -32500 to 32435, within 16 bits. The low bytes vary, so lost or swapped bytes show
    // up.
    for (int i = 0; i < 1000; ++i)
        b.data.push_back(static_cast<int16_t>(i * 65 - 32500));
    m.patterns.resize(3);
    m.patterns[0].rows[0][0] = {s3mNote(4, 0), 1, 32};
    // Without the cut the looped square would sound on, which is why the pitch test clears this
    // cell.
    m.patterns[0].rows[1][0] = {s3mNoteCut};
    m.patterns[1].rows[3][1] = {s3mNote(5, 9), 2, s3mNoVolume, 'H', 0x44};
    return m;
}

using XmpContext = std::unique_ptr<std::remove_pointer_t<xmp_context>, decltype(&xmp_free_context)>;

// The pointer's deleter frees the context even when a failed ASSERT leaves the test early. A
// failed load is only recorded as a test failure, and the context is returned all the same.
XmpContext loadInXmp(const std::vector<uint8_t>& file)
{
    XmpContext ctx(xmp_create_context(), xmp_free_context);
    EXPECT_EQ(xmp_load_module_from_memory(ctx.get(), file.data(), static_cast<long>(file.size())), 0);
    return ctx;
}

uint16_t read16(const std::vector<uint8_t>& f, size_t at)
{
    // Low byte first. at() throws beyond the end, so a bad offset fails the test instead of
    // reading stray memory.
    return static_cast<uint16_t>(f.at(at) | f.at(at + 1) << 8);
}

uint32_t read32(const std::vector<uint8_t>& f, size_t at)
{
    return read16(f, at) | static_cast<uint32_t>(read16(f, at + 2)) << 16;
}

std::vector<RowStart> rowsAtSpeed(int position, int firstRow, int lastRow, int ticks)
{
    std::vector<RowStart> rows;
    for (int row = firstRow; row <= lastRow; ++row)
        rows.push_back({position, row, ticks});
    return rows;
}

TEST(S3mWriter, BothPlayersWalkSkipBreakAndJumpAlike)
{
    S3mModule m = smallModule();
    // The skip marker takes no play time but keeps its index, so pattern 1 plays as position 2,
    // and the B targets below count the marker too.
    m.orders = {0, s3mSkipOrder, 1, 2, 3};
    m.patterns.resize(4);
    m.patterns[0].rows[2][1] = effect('C', 0x12);  // decimal-coded: row 12
    // B names an index in the order list, not a pattern: 3 leads to pattern 2.
    m.patterns[1].rows[14][0] = effect('B', 3);
    m.patterns[2].rows[5][0] = effect('B', 4);    // B in the lower channel than C: order 4, row 7
    m.patterns[2].rows[5][1] = effect('C', 0x07);
    // The new speed already holds on its own row, so rows 10 to 63 last three ticks each.
    m.patterns[3].rows[10][0] = effect('A', 3);
    const std::vector<uint8_t> file = writeS3m(m);

    // Position 0 ends after row 2, where C leads past the marker to row 12 of position 2. Row 14
    // there jumps to position 3, whose row 5 leads to position 4, row 7.
    std::vector<RowStart> expected = rowsAtSpeed(0, 0, 2, 6);
    for (const auto& part : {rowsAtSpeed(2, 12, 14, 6), rowsAtSpeed(3, 0, 5, 6), rowsAtSpeed(4, 7, 9, 6),
                             rowsAtSpeed(4, 10, 63, 3)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(xmpWalk(file), expected);
    std::vector<std::string> warnings;
    EXPECT_EQ(openmptWalk(file, &warnings), expected);
    // front() is evaluated only when the check fails, so it does not meet an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(S3mWriter, LibxmpReadsHeaderSamplesAndCells)
{
    S3mModule m = smallModule();
    m.initialSpeed = 4;
    m.initialTempo = 140;
    XmpContext ctx = loadInXmp(writeS3m(m));
    xmp_module_info info{};
    xmp_get_module_info(ctx.get(), &info);
    const xmp_module& mod = *info.mod;
    EXPECT_STREQ(mod.name, "writer fixture");
    EXPECT_EQ(mod.chn, 2);
    EXPECT_EQ(mod.len, 4);  // padded to an even count with an end marker
    EXPECT_EQ(mod.pat, 3);
    EXPECT_EQ(mod.spd, 4);
    EXPECT_EQ(mod.bpm, 140);
    ASSERT_EQ(mod.smp, 2);

    const xmp_sample& square = mod.xxs[0];
    EXPECT_EQ(square.len, 400);
    EXPECT_EQ(square.lps, 40);
    EXPECT_EQ(square.lpe, 400);
    EXPECT_EQ(square.flg & (XMP_SAMPLE_LOOP | XMP_SAMPLE_16BIT), XMP_SAMPLE_LOOP);
    // Samples 0 and 20 open the high and the low half of the period. As 8-bit data 0x4000 keeps
    // only its high byte, 0x40.
    EXPECT_EQ(static_cast<int8_t>(square.data[0]), 0x40);
    EXPECT_EQ(static_cast<int8_t>(square.data[20]), -0x40);
    const xmp_sample& ramp = mod.xxs[1];
    EXPECT_EQ(ramp.len, 1000);
    EXPECT_EQ(ramp.flg & (XMP_SAMPLE_LOOP | XMP_SAMPLE_16BIT), XMP_SAMPLE_16BIT);
    const auto* rampData = reinterpret_cast<const int16_t*>(ramp.data);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(rampData[i], i * 65 - 32500) << i;
    EXPECT_STREQ(mod.xxi[0].name, "square");
    EXPECT_EQ(mod.xxi[0].sub[0].vol, 48);

    // A pattern holds a track number for each channel and the cells lie in the track, hence the
    // two lookups.
    auto event = [&](int pattern, int row, int channel) {
        return mod.xxt[mod.xxp[pattern]->index[channel]]->event[row];
    };
    // libxmp numbers notes as MIDI keys plus 1 (C-4 is 61) and volumes from 1 (volume 0).
    EXPECT_EQ(event(0, 0, 0).note, 61);
    EXPECT_EQ(event(0, 0, 0).ins, 1);
    EXPECT_EQ(event(0, 0, 0).vol, 33);
    EXPECT_EQ(event(0, 1, 0).note, XMP_KEY_OFF);
    EXPECT_EQ(event(1, 3, 1).note, 61 + 12 + 9);
    EXPECT_EQ(event(1, 3, 1).ins, 2);
    // 0 stands for a cell without a volume; a written volume of 0 would read as 1.
    EXPECT_EQ(event(1, 3, 1).vol, 0);
    EXPECT_EQ(event(1, 3, 1).fxp, 0x44);
}

TEST(S3mWriter, LibopenmptLoadsWithoutWarnings)
{
    const std::vector<uint8_t> file = writeS3m(smallModule());
    std::vector<std::string> warnings;
    openmpt_module* mod = openmpt_module_create_from_memory2(file.data(), file.size(),
                                                             [](const char* message, void* user) {
                                                                 // Uses user without a null check, so the list must
                                                                 // be passed along with the callback.
                                                                 static_cast<std::vector<std::string>*>(user)->push_back(message);
                                                             },
                                                             &warnings, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(openmpt_module_get_num_channels(mod), 2);
    EXPECT_EQ(openmpt_module_get_num_samples(mod), 2);
    // The end marker that pads the list is not counted here, while libxmp's length of 4 includes
    // it.
    EXPECT_EQ(openmpt_module_get_num_orders(mod), 3);
    const char* tracker = openmpt_module_get_metadata(mod, "tracker");
    EXPECT_STREQ(tracker, "Scream Tracker 3.20 (SB)");
    // The string belongs to the caller and has to go back through libopenmpt's own function.
    openmpt_free_string(tracker);
    openmpt_module_destroy(mod);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The square sample has a 40-sample period: at c2spd 20,000 its C-4 is 500 Hz, C-5 1,000 Hz.
TEST(S3mWriter, C2spdSetsThePitchOfMiddleC)
{
    for (int octave : {4, 5}) {
        S3mModule m = smallModule();
        // Clears the note cut, so that the note sounds for the whole second.
        m.patterns[0].rows[1][0] = {};
        m.patterns[0].rows[0][0].note = s3mNote(octave, 0);
        XmpContext ctx = loadInXmp(writeS3m(m));
        xmp_start_player(ctx.get(), 44100, 0);
        int crossings = 0;
        int16_t previous = 0;
        xmp_frame_info info{};
        for (int tick = 0; tick < 50; ++tick) {  // one second
            xmp_play_frame(ctx.get());
            xmp_get_frame_info(ctx.get(), &info);
            const auto* samples = static_cast<const int16_t*>(info.buffer);
            // buffer_size is in bytes, and a stereo frame of two 16-bit samples takes four.
            for (int i = 0; i < info.buffer_size / 4; ++i) {
                const int16_t left = samples[2 * i];
                // A square wave changes sign twice per period, so one second at 500 Hz gives about
                // 1,000 changes, halved below. previous outlives the tick, so a change at a
                // buffer's edge counts too.
                crossings += (left >= 0) != (previous >= 0);
                previous = left;
            }
        }
        const double hertz = crossings / 2.0;
        // octave - 3 gives the factors 1 and 2 for the octaves tested here. It is no general
        // formula: octave 6 would need 2,000 Hz, not 1,500.
        EXPECT_NEAR(hertz, 500.0 * (octave - 3), 5.0) << "octave " << octave;
        xmp_end_player(ctx.get());
    }
}

// libxmp loads a module whose sample data is cut short without complaint, so check the layout here:
// aligned blocks, parapointers and packed patterns inside the file.
TEST(S3mWriter, EveryBlockLiesAlignedInsideTheFile)
{
    S3mModule m = smallModule();
    // Five orders are padded to six, which puts the end marker at index 5.
    m.orders = {0, 1, 2, 1, s3mSkipOrder};
    // A cell with every field set, in the last channel of the last row: the longest packed form,
    // one mask byte and five more.
    m.patterns[2].rows[63][1] = {s3mNote(7, 11), 2, 64, 'T', 0x90};
    const std::vector<uint8_t> f = writeS3m(m);
    ASSERT_EQ(f.size() % 16, 0u);
    EXPECT_EQ(std::string(f.begin() + 0x2C, f.begin() + 0x30), "SCRM");
    const size_t orders = read16(f, 0x20), samples = read16(f, 0x22), patterns = read16(f, 0x24);
    EXPECT_EQ(orders, 6u);
    EXPECT_EQ(f.at(0x60 + 5), s3mEndOrder);
    for (size_t i = 0; i < samples; ++i) {
        // The order bytes start at 0x60. Two-byte pointers follow, first those of the samples,
        // then those of the patterns, each counting in units of 16 bytes.
        const size_t header = 16 * size_t{read16(f, 0x60 + orders + 2 * i)};
        EXPECT_EQ(std::string(f.begin() + header + 0x4C, f.begin() + header + 0x50), "SCRS");
        // This pointer has 24 bits, with its top byte stored ahead of the low word.
        const size_t data = 16 * (size_t{f.at(header + 0x0D)} << 16 | read16(f, header + 0x0E));
        // The length counts samples, and the flag of value 4 marks 16-bit data: the ramp's 1,000
        // samples take 2,000 bytes.
        const size_t bytes = read32(f, header + 0x10) * ((f.at(header + 0x1F) & 4) ? 2 : 1);
        EXPECT_LE(data + bytes, f.size()) << "sample " << i;
    }
    for (size_t i = 0; i < patterns; ++i) {
        const size_t at = 16 * size_t{read16(f, 0x60 + orders + 2 * samples + 2 * i)};
        // The length word counts itself, so the end is measured from at, while the cells begin two
        // bytes later.
        const size_t end = at + read16(f, at);
        size_t p = at + 2;
        int rowEnds = 0;
        while (p < end) {
            const uint8_t what = f.at(p++);
            if (what == 0) {
                ++rowEnds;
                continue;
            }
            // The mask tells what follows: 0x20 note and instrument, 0x40 volume, 0x80 command and
            // info.
            p += (what & 0x20 ? 2 : 0) + (what & 0x40 ? 1 : 0) + (what & 0x80 ? 2 : 0);
        }
        // A cell reaching over the stated length would carry p past end.
        EXPECT_EQ(p, end) << "pattern " << i;
        EXPECT_EQ(rowEnds, 64) << "pattern " << i;
        EXPECT_LE(end, f.size());
    }
}

TEST(S3mWriter, RejectsWhatTheFormatCannotHold)
{
    // The fixture has two channels, two samples and patterns 0 to 2, and each change breaks one
    // limit: loopEnd 401, for example, is one past the 400 samples. Every case gets a fresh
    // module, so the changes do not add up.
    const std::vector<std::pair<const char*, std::function<void(S3mModule&)>>> cases = {
        {"long name", [](S3mModule& m) { m.name = std::string(28, 'x'); }},
        {"no channels", [](S3mModule& m) { m.channelPans.clear(); }},
        {"33 channels", [](S3mModule& m) { m.channelPans.assign(33, 0); }},
        {"pan 16", [](S3mModule& m) { m.channelPans[0] = 16; }},
        {"missing pattern", [](S3mModule& m) { m.orders.push_back(3); }},
        {"255 orders", [](S3mModule& m) { m.orders.assign(255, 0); }},
        {"loop past the end", [](S3mModule& m) { m.samples[0].loopEnd = 401; }},
        {"empty loop", [](S3mModule& m) { m.samples[0].loopStart = 400; }},
        {"long sample", [](S3mModule& m) { m.samples[1].data.resize(64001); }},
        {"cell in a missing channel", [](S3mModule& m) { m.patterns[0].rows[5][2].volume = 10; }},
        {"missing sample", [](S3mModule& m) { m.patterns[0].rows[5][0].instrument = 3; }},
        {"volume 65", [](S3mModule& m) { m.patterns[0].rows[5][0].volume = 65; }},
        {"bad command", [](S3mModule& m) { m.patterns[0].rows[5][0].command = 'a'; }},
        {"bad note", [](S3mModule& m) { m.patterns[0].rows[5][0].note = 0x4C; }},
        {"speed 0", [](S3mModule& m) { m.initialSpeed = 0; }},
        {"sample data beyond 1 MiB",
         [](S3mModule& m) {
             // These are 1,200,000 samples, more than 1,048,576 bytes even at one byte each. Each
             // one stays under the length refused above, so the total is what trips the check.
             for (int i = 0; i < 20; ++i)
                 m.samples.push_back({"big", "", std::vector<int16_t>(60000)});
         }},
    };
    for (const auto& [what, change] : cases) {
        S3mModule m = smallModule();
        change(m);
        EXPECT_THROW(writeS3m(m), std::invalid_argument) << what;
    }
    // The unchanged fixture must pass, or the throws above could come from the fixture itself.
    EXPECT_NO_THROW(writeS3m(smallModule()));
}

}  // namespace
