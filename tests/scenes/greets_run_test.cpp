#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "common/escape.h"
#include "common/random.h"
#include "display/display.h"
#include "fixtures/fixture_song.h"
#include "music/clock.h"
#include "samples.h"
#include "scenes/greets.h"
#include "scenes/scene_fixture.h"

namespace {

using fixture::SongStep;

// What one pass of the loop draws with.
struct Pass {
    int32_t time;
    int32_t greetIndex;
    uint32_t row;
};

class GreetsRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        for (uint8_t& b : picture)
            b = b % 3 == 0 ? 0 : b;  // background between the ink
        fixture::writePcx("greets.pcx", greetsPictureWidth, greetsPictureHeight, picture, fixture::distinctPalette(2));
        greetsBuildShiftTable(table.data());
        escapeRequested = 0;
        setPalette(before);
        greetsSetRamp();
        ramp = colourRegisters();
    }

    // The work frames of passes 1..count from a generator standing at start; afterwards the
    // generator's next number, and the generator set back to start for the scene.
    std::vector<std::vector<uint8_t>> expectedFrames(int count, uint32_t start, const std::function<Pass(int)>& pass)
    {
        randomSeed(start);
        std::vector<int32_t> field(screenSize);
        std::vector<uint8_t> frame(screenSize);
        greetsFillBackground(frame.data());
        std::vector<std::vector<uint8_t>> frames;
        for (int n = 1; n <= count; ++n) {
            const Pass p = pass(n);
            greetsDraw(frame.data(), field.data(), table.data(), p.time);
            greetsSmoothFrame(frame.data());
            greetsOverlay(frame.data(), picture.data(), p.greetIndex, p.row);
            frames.push_back(frame);
        }
        nextRandom = randomNext();
        randomSeed(start);
        return frames;
    }

    // Runs the scene with a machine made by the caller and checks every presented picture: the
    // cleared screen first, then pass n's frame at refresh everyWait * n, all in the ramp.
    void runAndCheck(fixture::ScriptedSongMachine& machine, int everyWait, const std::vector<std::vector<uint8_t>>& frames)
    {
        uint32_t firstWrong = 0;
        uint32_t shown = 0;
        machine.options().frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* palette) {
            const uint32_t n = refresh / everyWait;
            const std::vector<uint8_t> cleared(screenSize);
            const std::vector<uint8_t>& expected = n == 0 ? cleared : frames.at(n - 1);
            const bool right = refresh % everyWait == 0 && std::equal(expected.begin(), expected.end(), pixels) &&
                               std::equal(ramp.begin(), ramp.end(), palette);
            if (!right && !firstWrong)
                firstWrong = refresh + 1;
            ++shown;
        };
        greetsPrepare();
        greetsRun();
        EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1;
        EXPECT_EQ(shown, frames.size());  // the last pass's frame is copied after the last picture
        EXPECT_EQ(machine.refreshes(), everyWait * frames.size());
        EXPECT_TRUE(std::equal(frames.back().begin(), frames.back().end(), screen));
        EXPECT_EQ(randomNext(), nextRandom);  // 2420 numbers a pass, the generator never seeded
        EXPECT_FALSE(greetsHoldsBuffers());
        EXPECT_EQ(colourRegisters(), ramp);
    }

    std::vector<uint8_t> picture = samples::noise(greetsPictureBytes, 12);
    std::vector<int32_t> table = std::vector<int32_t>(greetsShiftTableSize);
    Palette before = fixture::distinctPalette(30);
    Palette ramp;
    int32_t nextRandom = 0;
};

TEST_F(GreetsRun, GreetingsComeOnceOnEachBeatRowTheSongPlays)
{
    // Position 17 at 3 refreshes a row without its row 20, then position 18; 19 at refresh 384.
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 17, 3);
    steps.erase(std::find_if(steps.begin(), steps.end(), [](const SongStep& s) { return s.at.row == 20; }));
    fixture::addPattern(steps, 192, 18, 3);
    steps.push_back({384, {19, 0}});
    auto song = fixture::songSteps(steps);
    // Update k sees the row read at refresh k: row 16 at 48, then no row 20 until position 18
    // plays it at 252, then every 12 refreshes up to row 60, and row 0 of position 19 at 384.
    std::vector<uint32_t> beats = {48, 252};
    for (uint32_t k = 264; k <= 384; k += 12)
        beats.push_back(k);
    // Pass n reads the status at refresh n - 1 after the updates up to refresh n - 1.
    auto pass = [&](int n) {
        const auto read = static_cast<uint32_t>(n - 1);
        const auto index = static_cast<int32_t>(std::count_if(beats.begin(), beats.end(), [&](uint32_t k) { return k <= read; })) - 1;
        return Pass{200 + n - 1, index, song(read).row};
    };
    EXPECT_EQ(pass(49).greetIndex, 0);
    EXPECT_EQ(pass(250).greetIndex, 0);
    EXPECT_EQ(pass(385).greetIndex, 12);
    const auto frames = expectedFrames(385, 99u, pass);
    fixture::ScriptedSongMachine machine({}, song);
    runAndCheck(machine, 1, frames);
}

TEST_F(GreetsRun, SlowPassesMoveTimeOnByTheirRefreshesAndTakeALongRowOnce)
{
    // Three refreshes a pass, one row read a pass: each catch-up runs three updates on one row.
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 17, 3);
    fixture::addPattern(steps, 192, 18, 3);
    steps.push_back({384, {19, 0}});
    // Every row 16, 20, ... of position 17 and 0, 4, ... of 18 is a beat: greeting (n - 17) / 4
    // in pass n, the fifteen over by pass 77.
    auto pass = [](int n) {
        return Pass{200 + 3 * (n - 1), n >= 17 ? (n - 17) / 4 : -1, static_cast<uint32_t>((n - 1) % 64)};
    };
    const auto frames = expectedFrames(129, 5u, pass);
    platform::VirtualOptions options;
    options.refreshesPerWait = 3;
    fixture::ScriptedSongMachine machine(options, fixture::songSteps(steps));
    runAndCheck(machine, 3, frames);
}

TEST_F(GreetsRun, FirstTestUsesTheStatusThePreviousSceneRead)
{
    struct Case {
        const char* what;
        uint32_t left;  // the position the grid scene read last
        uint32_t song;
        int passes;
    } cases[] = {
        {"left at 19, song at 17", 19, 17, 0},
        {"song already at 19", 19, 19, 0},
        {"left at 18, song at 19", 18, 19, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto frames = expectedFrames(1, 3u, [](int) { return Pass{200, -1, 0}; });
        const int32_t untouched = randomNext();
        randomSeed(3u);
        // Position 19 comes at refresh 5 in any case, should the scene read the song first.
        fixture::ScriptedSongMachine machine({}, fixture::songSteps({{0, {c.song, 0}}, {5, {19, 0}}}));
        songPosition = c.left;
        songRow = 63;
        setPalette(before);
        std::fill_n(screen, screenSize, 0x55);
        greetsPrepare();
        greetsRun();
        EXPECT_EQ(machine.refreshes(), static_cast<uint32_t>(c.passes));
        EXPECT_EQ(colourRegisters(), ramp);
        EXPECT_FALSE(greetsHoldsBuffers());
        if (c.passes == 0) {
            EXPECT_TRUE(std::all_of(screen, screen + screenSize, [](uint8_t b) { return b == 0; }));
            EXPECT_EQ(randomNext(), untouched);
        } else {
            EXPECT_TRUE(std::equal(frames[0].begin(), frames[0].end(), screen));
            EXPECT_EQ(randomNext(), nextRandom);
        }
    }
}

TEST_F(GreetsRun, EscEndsThePassAndFreesEverything)
{
    platform::VirtualOptions options;
    options.keys = {{40, 27}};
    fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {17, 0}}}));
    greetsPrepare();
    greetsRun();
    EXPECT_EQ(escapeRequested, 1);
    EXPECT_EQ(machine.refreshes(), 40u);
    EXPECT_FALSE(greetsHoldsBuffers());
    EXPECT_EQ(colourRegisters(), ramp);
}

}  // namespace
