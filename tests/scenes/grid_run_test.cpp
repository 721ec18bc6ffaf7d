/*
 * Runs the grid scene from preparation to exit on a scripted machine and compares what it shows
 * with frames rebuilt here. The fixture writes a noise texture as a PCX file, and drawn() turns a
 * pass's time and scale into expected pixels by calling the vertex builder and gridDraw directly.
 * The cases script song positions and rows, and in one a key, then call gridPrepare before
 * gridRun. Afterwards they look at the shared screen, the colour registers and whether the scene
 * still holds buffers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "display/display.h"
#include "common/escape.h"
#include "fixtures/fixture_song.h"
#include "samples.h"
#include "scenes/grid.h"
#include "scenes/scene_fixture.h"

namespace {

using fixture::SongStep;

// A pass's state once its catch-up has run.
struct PassState {
    // Counts updates, one for each refresh caught up; gridCentre turns it into the centre's place.
    int32_t time;
    float scale;
};

class GridRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        // The members are built before SetUp runs, so the file holds the same texture and palette
        // that the expectations use.
        fixture::writePcx("krid.pcx", gridTextureSide, gridTextureSide, texture, palette);
        escapeRequested = 0;  // in case the cases share a process
    }

    // The frame a pass draws into its cleared work frame.
    std::vector<uint8_t> drawn(PassState state) const
    {
        std::vector<GridVertex> vertices(gridPointCount);
        gridBuildVertices(vertices.data(), gridCentre(state.time), state.scale);
        // Starts as zeros, and gridDraw leaves the border alone, so the border of the result is
        // colour 0.
        std::vector<uint8_t> frame(screenSize);
        gridDraw(frame.data(), texture.data(), vertices.data());
        return frame;
    }

    std::vector<uint8_t> texture = samples::noise(gridTextureBytes, 21);
    Palette palette = fixture::distinctPalette(17);
};

// Looks outside the cell area, which is x 4 to 315 and y 8 to 191. Since drawn() calls gridDraw
// itself, a stray border pixel from that routine would be in both frames of a comparison; this
// check does not depend on it.
bool borderIsBlack(const uint8_t* pixels)
{
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if ((x < 4 || x >= 316 || y < 8 || y >= 192) && pixels[y * screenWidth + x] != 0)
                return false;
    return true;
}

TEST_F(GridRun, ScaleSnapsBackOnEveryFourthRowReadInTheSamePassAcrossCatchUps)
{
    // Position 15 at three refreshes a row, position 16 at two, position 17 from refresh 320.
    constexpr uint32_t end = 320;
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 15, 3);
    fixture::addPattern(steps, 192, 16, 2);
    steps.push_back({end, {17, 0}});
    const auto song = fixture::songSteps(steps);

    for (const int perWait : {1, 3}) {
        SCOPED_TRACE(testing::Message() << perWait << " refreshes a pass");
        // Pass p starts at refresh p * perWait and catches up perWait refreshes (the first none),
        // all with the row it has just read; the pass that reads position 17 is the last.
        std::vector<PassState> passes;
        PassState state{0, 1.5f};
        for (uint32_t p = 0;; ++p) {
            const fixture::SongAt at = song(p * perWait);
            if (p > 0)
                for (int k = 0; k < perWait; ++k)
                    gridUpdate(state.scale, state.time, at.row);
            passes.push_back(state);
            // Pass 0 has read row 0 but made no update, so it still has the starting 1.5.
            if (at.row % 4 == 0 && p > 0) {
                ASSERT_EQ(state.scale, 2.0f) << "pass " << p;
            }
            // The ending pass is already in the list. At one refresh a pass it is pass 320; at
            // three it is pass 107, which reads refresh 321.
            if (at.position >= 17)
                break;
        }
        EXPECT_EQ(passes[0].scale, 1.5f);
        EXPECT_EQ(passes[0].time, 0);
        if (perWait == 1) {
            // Rows 1..3 of three refreshes each: nine steps of 0.5 up from 2.0.
            EXPECT_EQ(passes[3].scale, 2.5f);
            EXPECT_EQ(passes[11].scale, 6.5f);
            EXPECT_EQ(passes[12].scale, 2.0f);
        }

        uint32_t shown = 0;
        // Stored as refresh + 1, so that 0 can mean none even though refresh 0 is checked too.
        uint32_t firstWrong = 0;
        uint32_t firstBorderWrong = 0;
        platform::VirtualOptions options;
        options.refreshesPerWait = perWait;
        options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* shownPalette) {
            ++shown;
            const uint32_t p = refresh / perWait;
            // A pass's frame is seen when the next pass waits: at refresh 6 with three a pass, p
            // is 2 and the frame is that of pass 1. At refresh 0 nothing has been drawn yet, so a
            // cleared screen is expected.
            const std::vector<uint8_t> expected = p == 0 ? std::vector<uint8_t>(screenSize) : drawn(passes.at(p - 1));
            const bool right = refresh % perWait == 0 && std::equal(expected.begin(), expected.end(), pixels) &&
                               std::equal(palette.begin(), palette.end(), shownPalette);
            if (!right && !firstWrong)
                firstWrong = refresh + 1;
            if (!borderIsBlack(pixels) && !firstBorderWrong)
                firstBorderWrong = refresh + 1;
        };
        fixture::ScriptedSongMachine machine(options, song);
        // A non-zero fill makes the clearing visible.
        std::fill_n(screen, screenSize, 99);
        gridPrepare();
        gridRun();
        EXPECT_EQ(firstWrong, 0u) << "frame at refresh " << firstWrong - 1 << " differs";
        EXPECT_EQ(firstBorderWrong, 0u) << "border at refresh " << firstBorderWrong - 1;
        EXPECT_EQ(shown, passes.size());
        // The last pass's frame stays on the screen.
        const std::vector<uint8_t> last = drawn(passes.back());
        EXPECT_TRUE(std::equal(last.begin(), last.end(), screen));
        EXPECT_EQ(colourRegisters(), palette);
        EXPECT_FALSE(gridHoldsBuffers());
    }
}

TEST_F(GridRun, EscEndsThePassAndFreesEverything)
{
    platform::VirtualOptions options;
    options.keys = {{50, 27}};
    fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {15, 1}}}));
    gridPrepare();
    gridRun();
    EXPECT_EQ(escapeRequested, 1);
    EXPECT_EQ(machine.refreshes(), 50u);
    // The key comes with refresh 50, in the wait of the pass begun at 49: its frame is the last.
    EXPECT_EQ(machine.presentations(), 50);
    // The song stays on row 1, so the scale never snaps back: 49 updates take it from 1.5 to 26.0.
    const std::vector<uint8_t> last = drawn({49, 1.5f + 0.5f * 49});
    EXPECT_TRUE(std::equal(last.begin(), last.end(), screen));
    EXPECT_FALSE(gridHoldsBuffers());
}

TEST_F(GridRun, SongAlreadyAtTheEndSetsUpClearsAndFreesWithoutAPass)
{
    // 17 is the position that ends the scene in the other cases; a later one must end it as well.
    for (const uint32_t position : {17u, 20u}) {
        SCOPED_TRACE(position);
        fixture::ScriptedSongMachine machine({}, fixture::songSteps({{0, {position, 0}}}));
        std::fill_n(screen, screenSize, 99);
        // Another palette goes in first, so that finding the fixture's palette in the registers
        // proves the scene set it.
        setPalette(fixture::distinctPalette(1));
        gridPrepare();
        gridRun();
        EXPECT_EQ(machine.presentations(), 0);
        EXPECT_TRUE(std::all_of(screen, screen + screenSize, [](uint8_t p) { return p == 0; }));
        EXPECT_EQ(colourRegisters(), palette);
        EXPECT_FALSE(gridHoldsBuffers());
    }
}

TEST_F(GridRun, MissingTextureDrawsColourZeroUnderABlackPalette)
{
    std::remove("krid.pcx");
    int wrong = 0;
    platform::VirtualOptions options;
    options.frameSink = [&](uint32_t, const uint8_t* pixels, const uint8_t* shownPalette) {
        const auto zero = [](uint8_t b) { return b == 0; };
        if (!std::all_of(pixels, pixels + screenSize, zero) || !std::all_of(shownPalette, shownPalette + 768, zero))
            ++wrong;
    };
    fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {15, 0}}, {6, {17, 0}}}));
    gridPrepare();
    gridRun();
    // One presentation for each of refreshes 0 to 6, the last being the one where position 17 is
    // read.
    EXPECT_EQ(machine.presentations(), 7);
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(gridHoldsBuffers());
}

}  // namespace
