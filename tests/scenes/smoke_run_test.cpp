#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "common/escape.h"
#include "fixtures/fixture_song.h"
#include "samples.h"
#include "scenes/scene_fixture.h"
#include "scenes/smoke.h"

namespace {

using fixture::SongStep;

class SmokeRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        fixture::writePcx("smokir.pcx", 320, 200, smokePicture, smokePalette);
        for (int r = 0; r < screenHeight; ++r)
            std::fill_n(revealPicture.begin() + r * screenWidth, screenWidth, static_cast<uint8_t>(r + 1));
        fixture::writePcx("greippi.pcx", 320, 200, revealPicture, revealPalette);
        smokeCutTiles(smokePicture.data(), frames.data());
        smokeBuildFrames(frames.data(), rowTable.data(), frameTable.data());
    }

    // Draws what phase 1's pass number pass (from 1) draws: column 0 at step (pass - 1) * perPass.
    void drawPass(std::vector<uint8_t>& target, int pass, int perPass) const
    {
        int32_t steps[smokeTileCount];
        for (int i = 0; i < smokeTileCount; ++i)
            steps[i] = (pass - 1) * perPass - 20 * i;
        drawSmokeColumns(target.data(), frames.data(), rowTable.data(), frameTable.data(), steps);
    }

    std::vector<uint8_t> smokePicture = samples::noise(screenSize, 3);
    std::vector<uint8_t> revealPicture = std::vector<uint8_t>(screenSize);
    Palette smokePalette = fixture::distinctPalette(21);
    Palette revealPalette = fixture::distinctPalette(33);
    std::vector<uint8_t> frames = std::vector<uint8_t>(smokeFramesBytes);
    std::vector<int32_t> rowTable = std::vector<int32_t>(smokeSteps);
    std::vector<uint8_t> frameTable = std::vector<uint8_t>(smokeSteps);
};

TEST_F(SmokeRun, ColumnsCatchUpThreeStepsAPass)
{
    // Each pass costs three refreshes, so the columns move three steps between drawn frames and
    // the positions in between never reach the screen. The 127th pass brings the last column
    // past step 255 and ends the phase at refresh 381.
    constexpr uint32_t phase1End = 381;
    std::vector<uint8_t> expected(screenSize, 0);
    int drawnPasses = 0;
    uint32_t firstWrong = 0;
    platform::VirtualOptions options;
    options.refreshesPerWait = 3;
    options.keys = {{phase1End + 3, 27}};  // end the scene early in phase 2
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* palette) {
        if (refresh >= phase1End)
            return;
        for (const int shownPass = static_cast<int>(refresh / 3); drawnPasses < shownPass;)
            drawPass(expected, ++drawnPasses, 3);
        const bool right = std::equal(expected.begin(), expected.end(), pixels) &&
                           std::equal(smokePalette.begin(), smokePalette.end(), palette);
        if (!right && !firstWrong)
            firstWrong = refresh + 1;
    };
    fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {1, 0}}}));
    smokePrepare();
    EXPECT_EQ(colourRegisters(), smokePalette);  // the preparation loads the opening palette
    smokeRun();
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1;
    EXPECT_EQ(drawnPasses, 126);
    EXPECT_FALSE(smokeHoldsBuffers());
}

TEST_F(SmokeRun, RevealOpensClosesAndMeasuresPositionOne)
{
    // Phase 1 takes 377 refreshes; position 1 runs from refresh 600 to 1112, 8 refreshes a row.
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 600, 1, 8);
    steps.push_back({1112, {2, 0}});
    // Frame 601 + j shows the window after j - 1 steps; the step turns to -1 after the pass that
    // read row 32 (refresh 856), so the 256th step on closes it.
    auto revealSizeAfter = [](int32_t n) { return n <= 255 ? n : 510 - n; };
    std::vector<uint8_t> expected(screenSize);
    uint32_t firstWrong = 0;
    uint32_t last = 0;
    platform::VirtualOptions options;
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* palette) {
        last = refresh;
        if (refresh < 377)
            return;
        std::fill(expected.begin(), expected.end(), 0);
        if (refresh > 601)
            drawReveal(expected.data(), revealPicture.data(), revealSizeAfter(static_cast<int32_t>(refresh - 602)));
        const bool right = std::equal(expected.begin(), expected.end(), pixels) &&
                           std::equal(revealPalette.begin(), revealPalette.end(), palette);
        if (!right && !firstWrong)
            firstWrong = refresh + 1;
    };
    fixture::ScriptedSongMachine machine(options, fixture::songSteps(steps));
    smokePrepare();
    smokeRun();
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1;
    EXPECT_EQ(last, 1112u);
    EXPECT_EQ(revealFrames, 512);
    EXPECT_EQ(colourRegisters(), revealPalette);
    EXPECT_FALSE(smokeHoldsBuffers());
}

TEST_F(SmokeRun, EscInEachPhaseReleasesEverything)
{
    struct Case {
        const char* when;
        uint32_t escAt;  // 0: no Esc
        uint32_t refreshes;
        int32_t revealFrames;
    } cases[] = {
        {"columns", 50, 50, 0},
        {"waiting for position 1", 450, 602, 1},  // the wait does not poll; the reveal's first pass does
        {"reveal", 700, 700, 99},
        {"song already at position 2", 0, 377, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        escapeRequested = 0;
        platform::VirtualOptions options;
        if (c.escAt)
            options.keys = {{c.escAt, 27}};
        const std::vector<SongStep> song = c.escAt ? std::vector<SongStep>{{600, {1, 0}}, {1112, {2, 0}}}
                                                   : std::vector<SongStep>{{0, {2, 0}}};
        fixture::ScriptedSongMachine machine(options, fixture::songSteps(song));
        smokePrepare();
        smokeRun();
        EXPECT_EQ(escapeRequested, c.escAt ? 1 : 0);
        EXPECT_EQ(machine.refreshes(), c.refreshes);
        EXPECT_EQ(revealFrames, c.revealFrames);
        EXPECT_EQ(colourRegisters(), revealPalette);
        EXPECT_FALSE(smokeHoldsBuffers());
    }
}

}  // namespace
