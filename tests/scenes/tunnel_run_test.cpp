#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "common/escape.h"
#include "display/display.h"
#include "fixtures/fixture_directory.h"
#include "samples.h"
#include "scenes/scene_fixture.h"
#include "scenes/tunnel.h"

namespace {

using fixture::SongAt;
using fixture::SongStep;

class TunnelRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        fixture::writePcx("tub.pcx", 256, 256, texture, palette);
        tunnelBuildTable(table.data());
    }

    // What the previous scene left: a screen of colour 77 and no Esc.
    static void enter()
    {
        escapeRequested = 0;
        std::fill_n(screen, screenSize, 77);
    }

    std::vector<uint8_t> texture = samples::noise(tunnelTextureBytes, 8);
    Palette palette = fixture::distinctPalette(9);
    std::vector<uint8_t> table = std::vector<uint8_t>(tunnelTableBytes);
};

TEST_F(TunnelRun, ScrollStepsByTheRowReadInThePreviousPass)
{
    // Position 11 at two refreshes a row, then row 0 of position 12 until position 13 ends it.
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 11, 2);
    steps.push_back({128, {12, 0}});
    steps.push_back({200, {13, 0}});
    const auto song = fixture::songSteps(steps);

    for (const int perWait : {1, 3}) {
        SCOPED_TRACE(testing::Message() << perWait << " refreshes a pass");
        const auto n = static_cast<uint32_t>(perWait);
        // Pass j catches up the refreshes since pass j - 1 with the row that pass read (at refresh
        // n (j - 2)), draws, reads the status at refresh n (j - 1); its frame is shown at refresh n j.
        std::vector<std::vector<uint8_t>> frames;
        std::set<int> catchUpSteps;
        int32_t time = 0;
        uint16_t scroll = 0;
        for (SongAt seen = song(0); seen.position < 13;) {
            const auto pass = static_cast<uint32_t>(frames.size()) + 1;
            if (pass > 1) {
                const uint16_t previous = scroll;
                for (uint32_t k = 0; k < n; ++k)
                    tunnelUpdate(time, scroll, seen.row);
                catchUpSteps.insert(static_cast<uint16_t>(previous - scroll));
            }
            std::vector<uint8_t> frame(screenSize);
            tunnelDraw(frame.data(), table.data(), texture.data(), time, scroll);
            frames.push_back(frame);
            seen = song(n * (pass - 1));
        }
        EXPECT_EQ(catchUpSteps, (std::set<int>{static_cast<int>(255 * n), static_cast<int>(510 * n)}));
        EXPECT_EQ(time, static_cast<int32_t>(n * (frames.size() - 1)));

        enter();
        fixture::FrameCheck check;
        fixture::ScriptedSongMachine machine(fixture::checkedFrames(perWait, frames, 0, palette, check), song);
        tunnelPrepare();
        tunnelRun();
        EXPECT_EQ(check.firstWrong, 0u) << "frame " << check.firstWrong - 1;
        EXPECT_EQ(check.shown, frames.size());
        EXPECT_EQ(machine.refreshes(), n * frames.size());
        EXPECT_TRUE(std::equal(screen, screen + screenSize, frames.back().begin()));  // the last frame stays
        EXPECT_EQ(colourRegisters(), palette);
        EXPECT_FALSE(tunnelHoldsBuffers());
    }
}

TEST_F(TunnelRun, SongPastTheEndOrEscReleases)
{
    struct Case {
        const char* what;
        uint32_t position;
        uint32_t escAt;  // 0: none; else the refresh the run ends at
    } cases[] = {{"already at position 13", 13, 0}, {"past it", 14, 0}, {"Esc", 12, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter();
        EXPECT_EQ(fixture::runAtPosition(tunnelPrepare, tunnelRun, c.position, c.escAt), c.escAt);
        EXPECT_EQ(escapeRequested, c.escAt ? 1 : 0);
        EXPECT_EQ(colourRegisters(), palette);
        if (!c.escAt) {
            EXPECT_EQ(std::count(screen, screen + screenSize, 0), screenSize);  // cleared, nothing drawn
        }
        EXPECT_FALSE(tunnelHoldsBuffers());
    }
}

}  // namespace
