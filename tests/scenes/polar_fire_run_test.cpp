#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/escape.h"
#include "common/random.h"
#include "display/display.h"
#include "scenes/polar_fire.h"
#include "scenes/scene_fixture.h"

namespace {

using fixture::SongAt;
using fixture::SongStep;

class PolarFireRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        buildPolarMap(map.data());
        // The fire ramp in 0..127 over what the previous scene left.
        expectedPalette = before;
        auto set = [&](int i, int r, int g, int b) {
            expectedPalette[3 * i] = static_cast<uint8_t>(r);
            expectedPalette[3 * i + 1] = static_cast<uint8_t>(g);
            expectedPalette[3 * i + 2] = static_cast<uint8_t>(b);
        };
        for (int i = 0; i < 128; ++i) {
            if (i < 32)
                set(i, i, i / 2, 0);
            else if (i < 48)
                set(i, 32 + 2 * (i - 32), 16 + i - 32, 0);
            else if (i < 64)
                set(i, 63, 32 + 2 * (i - 48), 2 * (i - 48));
            else
                set(i, 63, 63, 63);
        }
    }

    // What the previous scene left: screen, colour registers and no Esc.
    void enter()
    {
        escapeRequested = 0;
        setPalette(before);
        std::fill_n(screen, screenSize, 77);
    }

    std::vector<uint8_t> map = std::vector<uint8_t>(polarMapBytes);
    Palette before = fixture::distinctPalette(5);
    Palette expectedPalette;
};

TEST_F(PolarFireRun, FireFollowsThePhaseAndFlashesOnTheBeatsItSees)
{
    // Position 7 at two refreshes a row, row 8 missing, so its beat waits for row 8 of position 10;
    // from row 56 of position 10 every row is a beat; position 11 ends the scene.
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 7, 2);
    steps.erase(steps.begin() + 8);
    fixture::addPattern(steps, 128, 10, 2);
    steps.push_back({256, {11, 0}});
    const auto song = fixture::songSteps(steps);

    for (const int perWait : {1, 2}) {
        SCOPED_TRACE(testing::Message() << perWait << " refreshes a pass");
        const auto n = static_cast<uint32_t>(perWait);
        // Pass j draws at phase 2 n (j - 1), then takes its beat with the status read just before
        // its wait, at refresh n (j - 1); its frame is shown at refresh n j.
        randomSeed(1);
        std::vector<std::vector<uint8_t>> frames;
        std::vector<uint8_t> texture(fireTextureBytes);
        int32_t intensity = 2;
        int32_t beatRow = 4;
        int beats = 0;
        int flashes = 0;
        for (SongAt seen = song(0); seen.position < 11;) {
            const auto pass = static_cast<uint32_t>(frames.size()) + 1;
            seen = song(n * (pass - 1));
            std::vector<uint8_t> frame(screenSize);
            polarFireDraw(frame.data(), texture.data(), map.data(), static_cast<int32_t>(2 * n * (pass - 1)));
            const int32_t beatRowBefore = beatRow;
            flashes += beatRow == static_cast<int32_t>(seen.row) && intensity > 15;
            fireBeat(texture.data(), intensity, beatRow, seen.position, seen.row);
            beats += beatRow != beatRowBefore;
            frames.push_back(frame);
        }
        // Row 4; rows 8..52 of position 10, then 56..63; row 0 of position 11, read by the last pass.
        EXPECT_EQ(beats, 1 + 12 + 8 + 1);
        EXPECT_EQ(flashes, beats - 7);
        EXPECT_EQ(intensity, 2 + 2 * beats);

        enter();
        randomSeed(1);
        fixture::FrameCheck check;
        fixture::ScriptedSongMachine machine(fixture::checkedFrames(perWait, frames, 77, expectedPalette, check), song);
        polarFirePrepare();
        polarFireRun();
        EXPECT_EQ(check.firstWrong, 0u) << "frame " << check.firstWrong - 1;
        EXPECT_EQ(check.shown, frames.size());
        EXPECT_EQ(machine.refreshes(), n * frames.size());
        EXPECT_TRUE(std::equal(screen, screen + screenSize, frames.back().begin()));  // the last frame stays
        EXPECT_FALSE(polarFireHoldsBuffers());
    }
}

TEST_F(PolarFireRun, SongPastTheEndOrEscFreesBothBuffers)
{
    struct Case {
        const char* what;
        uint32_t position;
        uint32_t escAt;  // 0: none; else the refresh the run ends at
    } cases[] = {{"already at position 11", 11, 0}, {"past it", 12, 0}, {"Esc", 8, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        EXPECT_EQ(fixture::runAtPosition(polarFirePrepare, polarFireRun, c.position, c.escAt), c.escAt);
        EXPECT_EQ(escapeRequested, c.escAt ? 1 : 0);
        EXPECT_EQ(colourRegisters(), expectedPalette);
        if (!c.escAt) {
            EXPECT_EQ(std::count(screen, screen + screenSize, 77), screenSize);  // nothing drawn
        }
        EXPECT_FALSE(polarFireHoldsBuffers());
    }
}

}  // namespace
