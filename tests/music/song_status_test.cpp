// The song status through the virtual kit and the real libxmp player: which (position, row) pairs
// the show reads, refresh by refresh, on small songs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/fixture_song.h"
#include "platform/virtual/virtual_kit.h"

namespace {

using Pair = std::pair<uint32_t, uint32_t>;

void noTick() {}

// Starts the kit on the module as musicStart would.
void startKit(platform::VirtualSoundKit& kit, const S3mModule& module)
{
    ASSERT_TRUE(writeFixture(module));
    kit.setDefaults();
    ASSERT_EQ(kit.initialise(), platform::kitOk);
    ASSERT_EQ(kit.loadModule("velk.s3m"), platform::kitOk);
    ASSERT_EQ(kit.startRefreshTimer(noTick), platform::kitOk);
    ASSERT_EQ(kit.play(), platform::kitOk);
}

Pair status(platform::VirtualSoundKit& kit)
{
    platform::SoundKit::Status s{};
    EXPECT_EQ(kit.status(s), platform::kitOk);
    return {s.position, s.row};
}

// The distinct pairs read once per refresh, in order, until count of them have been seen.
std::vector<Pair> walk(const S3mModule& module, size_t count)
{
    FixtureDirectory directory;
    platform::VirtualSoundKit kit;
    startKit(kit, module);
    std::vector<Pair> pairs = {status(kit)};
    for (int refresh = 0; pairs.size() < count && refresh < 100000; ++refresh) {
        kit.refresh();
        if (status(kit) != pairs.back())
            pairs.push_back(status(kit));
    }
    return pairs;
}

std::vector<Pair> rows(uint32_t position, uint32_t first, uint32_t last)
{
    std::vector<Pair> pairs;
    for (uint32_t row = first; row <= last; ++row)
        pairs.push_back({position, row});
    return pairs;
}

std::vector<Pair> operator+(std::vector<Pair> a, const std::vector<Pair>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Speed 1: a row is 882 samples, longer than a refresh (630), so every row is read once at least.
S3mModule fastSong(int patterns)
{
    S3mModule m = fixtureSong(patterns);
    m.initialSpeed = 1;
    return m;
}

S3mCell effect(char command, uint8_t info) { return {s3mNoNote, 0, s3mNoVolume, command, info}; }

TEST(SongStatus, StartsAtPositionZeroRowZero)
{
    FixtureDirectory directory;
    platform::VirtualSoundKit kit;
    startKit(kit, fixtureSong());
    EXPECT_EQ(status(kit), Pair(0, 0));
    kit.refresh();
    EXPECT_EQ(status(kit), Pair(0, 0));
}

TEST(SongStatus, RowsFollowTheSongAtItsOwnPace)
{
    // Speed 6 at 125 BPM: a row is 5,292 samples, 8.4 refreshes; row r starts at sample 5292 r and
    // is read after the first refresh whose samples reach past it.
    FixtureDirectory directory;
    platform::VirtualSoundKit kit;
    startKit(kit, fixtureSong());
    for (int refresh = 1; refresh <= 600; ++refresh) {
        kit.refresh();
        const uint64_t heard = 630u * refresh;
        const uint64_t started = (heard - 1) / 5292;  // rows whose first sample has been heard
        ASSERT_EQ(status(kit), Pair(static_cast<uint32_t>(started / 64), static_cast<uint32_t>(started % 64)))
            << "refresh " << refresh;
    }
}

TEST(SongStatus, StartsWhereTheShowAsksPassingSkipMarkers)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        platform::SoundKit::Status start;
        std::vector<Pair> expected;  // from before the first refresh on
        int played;                  // kitOk, or the code for a start the song does not have
    } cases[] = {
        {"a later position", {0, 1, 2}, {2, 0}, rows(2, 0, 2), platform::kitOk},
        {"a row within it", {0, 1, 2}, {1, 31}, rows(1, 31, 33), platform::kitOk},
        {"onto a skip marker", {0, s3mSkipOrder, 1, 2}, {1, 0}, rows(2, 0, 2), platform::kitOk},
        {"past the order list", {0, 1, 2}, {9, 0}, {}, platform::kitInvalidArguments},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureDirectory directory;
        S3mModule module = fastSong(3);
        module.orders = c.orders;
        ASSERT_TRUE(writeFixture(module));
        platform::VirtualSoundKit kit;
        kit.setDefaults();
        ASSERT_EQ(kit.loadModule("velk.s3m"), platform::kitOk);
        ASSERT_EQ(kit.startRefreshTimer(noTick), platform::kitOk);
        kit.startAt(c.start);
        ASSERT_EQ(kit.play(), c.played);
        std::vector<Pair> pairs = {status(kit)};
        while (c.played == platform::kitOk && pairs.size() < c.expected.size()) {
            kit.refresh();
            if (status(kit) != pairs.back())
                pairs.push_back(status(kit));
        }
        if (c.played == platform::kitOk) {
            EXPECT_EQ(pairs, c.expected);
        }
    }
}

TEST(SongStatus, PaceIsTheSongsStartingSpeedAndTempo)
{
    FixtureDirectory directory;
    S3mModule module = fixtureSong();
    module.initialSpeed = 3;
    module.initialTempo = 150;
    ASSERT_TRUE(writeFixture(module));
    platform::VirtualSoundKit kit;
    int speed = 0;
    int tempo = 0;
    EXPECT_EQ(kit.songPace(speed, tempo), platform::kitInvalidArguments);  // nothing loaded yet
    ASSERT_EQ(kit.loadModule("velk.s3m"), platform::kitOk);
    ASSERT_EQ(kit.songPace(speed, tempo), platform::kitOk);
    EXPECT_EQ(speed, 3);
    EXPECT_EQ(tempo, 150);
}

TEST(SongStatus, WalksTheOrderListAsThePlayerDoes)
{
    struct Case {
        const char* name;
        S3mModule module;
        std::vector<Pair> expected;
    };
    std::vector<Case> cases;
    // Pattern end: (p, 63) then (p + 1, 0), never a pair mixed from both.
    cases.push_back({"pattern end", fastSong(2), rows(0, 0, 63) + rows(1, 0, 63) + rows(0, 0, 1)});
    {
        S3mModule m = fastSong(2);
        m.orders = {0, s3mSkipOrder, 1};
        cases.push_back({"skip marker", m, rows(0, 0, 63) + rows(2, 0, 63) + rows(0, 0, 0)});
    }
    {
        S3mModule m = fastSong(3);
        m.patterns[0].rows[5][1] = effect('C', 0x12);  // break to row 12 of the next position
        m.patterns[1].rows[20][1] = effect('B', 0);    // jump back to the first position
        cases.push_back({"break and jump", m, rows(0, 0, 5) + rows(1, 12, 20) + rows(0, 0, 5) + rows(1, 12, 12)});
    }
    {
        S3mModule m = fastSong(3);
        m.orders = {0, 1, s3mEndOrder, 2};  // an end marker ends the song: it wraps to the start
        cases.push_back({"end marker", m, rows(0, 0, 63) + rows(1, 0, 63) + rows(0, 0, 3)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walk(c.module, c.expected.size()), c.expected);
    }
}

TEST(SongStatus, ModuleFilesThatCannotBePlayedGiveTheirCodes)
{
    FixtureDirectory directory;
    const std::vector<uint8_t> song = writeS3m(fixtureSong());
    auto file = [](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    };
    file("empty.s3m", {});
    file("text.s3m", std::vector<uint8_t>(300, 'x'));
    file("cut.s3m", std::vector<uint8_t>(song.begin(), song.begin() + 200));
    std::vector<uint8_t> wrongType = song;
    wrongType[0x1D] = 17;  // not the S3M module type
    file("type.s3m", wrongType);
    ASSERT_EQ(std::system("mkdir directory.s3m"), 0);
    struct Case {
        const char* path;
        int code;
    } cases[] = {
        {"missing.s3m", platform::kitFileDoesNotExist}, {"empty.s3m", platform::kitInvalidModule},
        {"text.s3m", platform::kitInvalidModule},       {"cut.s3m", platform::kitInvalidModule},
        {"type.s3m", platform::kitInvalidModule},       {"directory.s3m", platform::kitUnableToRead},
    };
    for (const Case& c : cases) {
        platform::VirtualSoundKit kit;
        EXPECT_EQ(kit.loadModule(c.path), c.code) << c.path;
    }
}

TEST(VirtualAudio, EachRefreshMixesItsShareOfTheRateAndTheSamplesRepeat)
{
    auto render = [](int rate, std::vector<size_t>& frames) {
        FixtureDirectory directory;
        platform::VirtualSoundOptions options;
        options.rate = rate;
        uint64_t hash = 0xcbf29ce484222325ull;
        bool sound = false;
        options.audioSink = [&](const int16_t* samples, size_t count) {
            frames.push_back(count);
            for (size_t i = 0; i < 2 * count; ++i) {
                hash = (hash ^ static_cast<uint16_t>(samples[i])) * 0x100000001b3ull;
                sound = sound || samples[i] != 0;
            }
        };
        platform::VirtualSoundKit kit(options);
        startKit(kit, fixtureSong());
        for (int i = 0; i < 140; ++i)
            kit.refresh();
        EXPECT_TRUE(sound);
        return hash;
    };
    std::vector<size_t> first, second, at48;
    EXPECT_EQ(render(44100, first), render(44100, second));
    EXPECT_EQ(first, std::vector<size_t>(140, 630));
    render(48000, at48);  // 685.71 a refresh: the fraction is carried
    uint64_t total = 0;
    for (size_t n : at48) {
        EXPECT_TRUE(n == 685 || n == 686) << n;
        total += n;
    }
    EXPECT_EQ(total, 96000u);
}

}  // namespace
