#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/escape.h"
#include "display/display.h"
#include "fixtures/fixture_directory.h"
#include "flc_writer.h"
#include "music/clock.h"
#include "samples.h"
#include "scenes/anim3d.h"
#include "scenes/scene_fixture.h"

namespace {

using fixture::SongStep;
using Bytes = std::vector<uint8_t>;

// Position 19 for ever: only the animation or Esc ends the scene.
const fixture::ScriptedSongKit::Script endlessSong = fixture::songSteps({{0, {19, 0}}});

class Anim3dRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override { escapeRequested = 0; }

    Bytes frame(int t) const { return samples::plasmaFrame(width, height, t); }

    // "3d.scn" with frameTotal frames of width x height; every frame differs from the others.
    void writeAnimation(int frameTotal, int w = anim3dSourceWidth, int h = anim3dSourceHeight)
    {
        width = w;
        height = h;
        FlcWriter writer(width, height, 70);
        for (int t = 0; t < frameTotal; ++t)
            writer.addFrame(frame(t), t == 0 ? palette : samples::rampPalette(t));  // later colours are ignored
        fixture::writeFile("3d.scn", writer.finish());
        table = std::make_unique<BlendRow[]>(256);
        anim3dBuildBlendTable(palette, table.get());
    }

    // The screen showing frame t: the bytes the picture holds read as 144x90, zeros where it has none.
    Bytes screenOf(int t) const
    {
        Bytes source = frame(t);
        source.resize(anim3dSourceBytes);
        Bytes expected(screenSize, 0);
        anim3dDrawPicture(expected.data(), source.data(), table.get());
        return expected;
    }

    // Runs the scene (prepared already) and records the frame presented at each refresh.
    std::map<uint32_t, Bytes> run(fixture::ScriptedSongMachine& machine)
    {
        std::map<uint32_t, Bytes> shown;
        machine.options().frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* shownPalette) {
            shown[refresh] = Bytes(pixels, pixels + screenSize);
            EXPECT_TRUE(std::equal(palette.begin(), palette.end(), shownPalette)) << refresh;
        };
        std::fill_n(screen, screenSize, 0x5A);  // the previous scene's picture
        anim3dRun();
        machine.options().frameSink = nullptr;
        return shown;
    }

    // Which animation frame a presented screen shows (-1: the cleared screen, -2: none).
    int frameShown(const Bytes& pixels, int frameTotal) const
    {
        if (std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 0; }))
            return -1;
        for (int t = 0; t < frameTotal; ++t)
            if (pixels == screenOf(t))
                return t;
        return -2;
    }

    Palette palette = fixture::distinctPalette(17);
    int width = anim3dSourceWidth;
    int height = anim3dSourceHeight;
    std::unique_ptr<BlendRow[]> table;
};

TEST_F(Anim3dRun, AFrameEveryFiveRefreshesFromFrameZeroAndNeitherOfTheLastTwo)
{
    writeAnimation(12);
    fixture::ScriptedSongMachine machine({}, endlessSong);
    anim3dPrepare();
    const std::map<uint32_t, Bytes> shown = run(machine);
    // Pass k draws after k refreshes, when k - 1 ticks have passed; it is presented at refresh k.
    // Tick 50 decodes frame 10, which leaves frame 11 to come: the scene ends there.
    EXPECT_EQ(machine.refreshes(), 50u);
    ASSERT_EQ(shown.size(), 50u);
    for (const auto& [refresh, pixels] : shown)
        ASSERT_EQ(frameShown(pixels, 12), refresh == 0 ? -1 : int(refresh - 1) / 5) << refresh;
    EXPECT_EQ(Bytes(screen, screen + screenSize), screenOf(9));  // pass 50's picture, left for the dissolve
    EXPECT_EQ(colourRegisters(), palette);
    EXPECT_FALSE(anim3dHoldsBuffers());
}

TEST_F(Anim3dRun, TenRefreshesInAPassDecodeTwoFramesAndDrawOnlyTheSecond)
{
    writeAnimation(12);
    platform::VirtualOptions options;
    options.refreshesPerWait = 10;
    fixture::ScriptedSongMachine machine(options, endlessSong);
    anim3dPrepare();
    const std::map<uint32_t, Bytes> shown = run(machine);
    // Pass k draws frame 2(k - 1) after 10k refreshes; pass 5 decodes frames 9 and 10 and ends it.
    EXPECT_EQ(machine.refreshes(), 50u);
    std::vector<int> frames;
    for (const auto& [refresh, pixels] : shown) {
        EXPECT_EQ(refresh % 10, 0u);
        frames.push_back(frameShown(pixels, 12));
    }
    EXPECT_EQ(frames, (std::vector<int>{-1, 0, 2, 4, 6}));
    EXPECT_EQ(Bytes(screen, screen + screenSize), screenOf(8));
}

TEST_F(Anim3dRun, OneOrTwoFramesEndTheSceneAtOnceOnACleanScreen)
{
    for (const int frameTotal : {1, 2, 3}) {
        SCOPED_TRACE(frameTotal);
        writeAnimation(frameTotal);
        fixture::ScriptedSongMachine machine({}, endlessSong);
        anim3dPrepare();
        run(machine);
        // Three frames: frame 1, decoded at tick 5, is the next-to-last.
        EXPECT_EQ(machine.refreshes(), frameTotal < 3 ? 0u : 5u);
        EXPECT_EQ(Bytes(screen, screen + screenSize), frameTotal < 3 ? Bytes(screenSize, 0) : screenOf(0));
        EXPECT_EQ(colourRegisters(), palette);
        EXPECT_FALSE(anim3dHoldsBuffers());
    }
}

TEST_F(Anim3dRun, EndsOnceRow31OfPosition22HasBeenRead)
{
    struct Case {
        const char* name;
        std::vector<SongStep> steps;
        uint32_t refreshes;
    };
    std::vector<SongStep> wholePattern = {{0, {21, 63}}};
    fixture::addPattern(wholePattern, 2, 22, 2);  // row 30 at refresh 62, row 31 at 64
    const std::vector<Case> cases = {
        {"through row 30", wholePattern, 64},
        {"at row 31 from the start", {{0, {22, 31}}}, 0},
        {"at position 23 from the start", {{0, {23, 0}}}, 0},
        {"at a later row of 22", {{0, {21, 10}}, {7, {22, 40}}}, 7},
        {"at position 23 row 0", {{0, {22, 20}}, {9, {23, 0}}}, 9},
    };
    writeAnimation(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::ScriptedSongMachine machine({}, fixture::songSteps(c.steps));
        anim3dPrepare();
        run(machine);
        EXPECT_EQ(machine.refreshes(), c.refreshes);
        EXPECT_FALSE(anim3dHoldsBuffers());
    }
}

TEST_F(Anim3dRun, TheFirstCatchUpCountsTheRefreshesSinceThePreviousScene)
{
    writeAnimation(30);
    fixture::ScriptedSongMachine machine({}, fixture::songSteps({{0, {19, 0}}, {60, {22, 31}}}));
    anim3dPrepare();
    // The previous scene caught up to refresh 1 and went on until refresh 4.
    for (int i = 0; i < 4; ++i)
        waitFrame();
    lastFrame = 1;
    const std::map<uint32_t, Bytes> shown = run(machine);
    EXPECT_EQ(machine.refreshes(), 60u);
    // Pass k ends at refresh 4 + k having counted k + 3 ticks; frame 1 comes with tick 5, in pass
    // 2, and is drawn in pass 3, presented at refresh 7.
    for (const auto& [refresh, pixels] : shown)
        if (refresh >= 4) {
            ASSERT_EQ(frameShown(pixels, 30), refresh == 4 ? -1 : int(refresh - 2) / 5) << refresh;
        }
}

TEST_F(Anim3dRun, EscEndsTheSceneOtherKeysAreIgnored)
{
    writeAnimation(30);
    platform::VirtualOptions options;
    options.keys = {{3, 'x'}, {8, 27}};
    fixture::ScriptedSongMachine machine(options, endlessSong);
    anim3dPrepare();
    run(machine);
    EXPECT_EQ(escapeRequested, 1);
    EXPECT_EQ(machine.refreshes(), 8u);
    EXPECT_FALSE(anim3dHoldsBuffers());
}

TEST_F(Anim3dRun, AnAnimationTooSmallIsReadOnlyAsFarAsItsPictureGoes)
{
    // The drawing reads 144x90 bytes in rows of 144: pictures that hold fewer are read up to their
    // last byte and padded with zeros; larger ones are read in place, their width unheeded.
    struct Case {
        int width;
        int height;
    };
    for (const Case c : {Case{100, 90}, Case{144, 60}, Case{64, 40}, Case{2, 2}, Case{320, 45}, Case{200, 100}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        writeAnimation(8, c.width, c.height);
        fixture::ScriptedSongMachine machine({}, endlessSong);
        anim3dPrepare();
        const std::map<uint32_t, Bytes> shown = run(machine);
        EXPECT_EQ(machine.refreshes(), 30u);  // frame 6 decoded at tick 30
        for (const auto& [refresh, pixels] : shown)
            if (refresh > 0) {
                ASSERT_EQ(pixels, screenOf(int(refresh - 1) / 5)) << refresh;
            }
        EXPECT_EQ(Bytes(screen, screen + screenSize), screenOf(5));
        EXPECT_FALSE(anim3dHoldsBuffers());
    }
}

TEST_F(Anim3dRun, AMissingAnimationEndsTheSceneAtOnceAndLeavesThePalette)
{
    fixture::ScriptedSongMachine machine({}, endlessSong);
    const Palette before = fixture::distinctPalette(2);
    setPalette(before);
    anim3dPrepare();
    EXPECT_FALSE(anim3dHoldsBuffers());
    std::fill_n(screen, screenSize, 0x5A);
    anim3dRun();
    EXPECT_EQ(machine.refreshes(), 0u);
    EXPECT_EQ(Bytes(screen, screen + screenSize), Bytes(screenSize, 0));
    EXPECT_EQ(colourRegisters(), before);
    EXPECT_FALSE(anim3dHoldsBuffers());
}

}  // namespace
