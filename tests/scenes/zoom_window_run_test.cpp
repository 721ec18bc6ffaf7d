#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "common/escape.h"
#include "fixtures/fixture_song.h"
#include "music/clock.h"
#include "samples.h"
#include "scenes/scene_fixture.h"
#include "scenes/zoom_window.h"

namespace {

using fixture::SongAt;

class ZoomWindowRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        fixture::writePcx("glimso.pcx", zoomPictureWidth, zoomPictureHeight, picture, palette);
        fixture::writePcx("glimbk.pcx", 320, 200, background, fixture::distinctPalette(40));
        zoomBuildTables(sinTable, cosTable);
    }

    std::vector<uint8_t> picture = samples::noise(zoomPictureBytes, 1);
    std::vector<uint8_t> background = std::vector<uint8_t>(screenSize, 200);
    Palette palette = fixture::distinctPalette(3);
    uint8_t sinTable[zoomTableSize];
    uint8_t cosTable[zoomTableSize];
};

TEST_F(ZoomWindowRun, RulesFireAgainWhileARowLastsAndSeeThePreviousPassesStatus)
{
    const std::vector<fixture::SongStep> steps = {
        {0, {2, 0}}, {120, {2, 48}}, {220, {2, 54}}, {320, {2, 60}}, {420, {3, 56}}, {560, {4, 0}}};
    auto song = fixture::songSteps(steps);

    // Frame r shows the state after r - 1 refreshes' updates, the k-th of which saw the status
    // read one pass earlier, at refresh k - 1.
    std::vector<int32_t> zoomAfter = {0};
    int32_t wave = 0;
    int32_t zoom = 0;
    for (uint32_t k = 1; k < 560; ++k) {
        const SongAt at = song(k - 1);
        zoomUpdate(wave, zoom, at.position, at.row);
        zoomAfter.push_back(zoom);
    }
    // The rules as they play out: held at 50, cycling to 54 and to 70, thrown to 0 and climbing.
    auto seen = [&](uint32_t from, uint32_t to) {
        return std::vector<int32_t>(zoomAfter.begin() + from, zoomAfter.begin() + to);
    };
    const std::vector<int32_t> held = seen(125, 220);
    EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](int32_t z) { return z == 50; }));
    const std::vector<int32_t> short54 = seen(222, 320);
    EXPECT_EQ(*std::max_element(short54.begin(), short54.end()), 54);
    EXPECT_GE(std::count(short54.begin(), short54.end(), 50), 15);
    const std::vector<int32_t> long60 = seen(322, 420);
    EXPECT_EQ(*std::max_element(long60.begin(), long60.end()), 70);
    EXPECT_GE(std::count(long60.begin(), long60.end(), 50), 4);
    EXPECT_EQ(std::count(zoomAfter.begin() + 421, zoomAfter.end(), 0), 3);  // every 55 refreshes

    int checked = 0;
    uint32_t firstWrong = 0;
    platform::VirtualOptions options;
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* shownPalette) {
        std::vector<uint8_t> expected = background;
        if (refresh >= 1)
            zoomDrawWindow(expected.data(), picture.data(), sinTable, cosTable, static_cast<int32_t>(refresh - 1),
                           zoomAfter.at(refresh - 1));
        if (!std::equal(expected.begin(), expected.end(), pixels) ||
            !std::equal(palette.begin(), palette.end(), shownPalette)) {
            if (!firstWrong)
                firstWrong = refresh + 1;
        }
        ++checked;
    };
    fixture::ScriptedSongMachine machine(options, song);
    zoomWindowPrepare();
    zoomWindowRun();
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1 << " differs";
    EXPECT_EQ(checked, 561);  // the pass that reads position 4 still shows its frame
    EXPECT_FALSE(zoomWindowHoldsBuffers());
}

TEST_F(ZoomWindowRun, CatchUpRunsTheRulesOncePerRefresh)
{
    // Three refreshes per pass at (2, 54): the zoom climbs 3 per frame; once above 54 it is thrown
    // back to 50 in the middle of a catch-up and climbs again within it.
    auto song = fixture::songSteps({{0, {2, 54}}, {120, {4, 0}}});
    std::vector<int32_t> shownZoom;
    platform::VirtualOptions options;
    options.refreshesPerWait = 3;
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t*) {
        if (refresh % 3 != 0 || refresh < 3)
            return;
        std::vector<uint8_t> window(screenSize);
        for (int32_t z = 0; z <= 100; ++z) {
            zoomDrawWindow(window.data(), picture.data(), sinTable, cosTable, static_cast<int32_t>(refresh - 3), z);
            bool same = true;
            for (int y = zoomWindowTop; same && y < zoomWindowTop + zoomWindowHeight; ++y) {
                const int at = y * screenWidth + zoomWindowLeft;
                same = std::equal(window.begin() + at, window.begin() + at + zoomWindowWidth, pixels + at);
            }
            if (same) {
                shownZoom.push_back(z);
                return;
            }
        }
        shownZoom.push_back(-1);
    };
    fixture::ScriptedSongMachine machine(options, song);
    zoomWindowPrepare();
    zoomWindowRun();
    std::vector<int32_t> expected;
    for (int32_t z = 0; z <= 54; z += 3)
        expected.push_back(z);
    // 54 -> 55 (50), 51, 52; 52 -> 53, 54, 55 (50); 50 -> 53; 53 -> 54, 55 (50), 51; ...
    for (const int32_t z : {52, 50, 53, 51, 54, 52, 50})
        expected.push_back(z);
    ASSERT_GE(shownZoom.size(), expected.size());
    EXPECT_EQ(std::vector<int32_t>(shownZoom.begin(), shownZoom.begin() + expected.size()), expected);
}

TEST_F(ZoomWindowRun, FollowsARealSongWithRulesFiringAgainWithinARow)
{
    // The fixture song through the real player: rows of 8 or 9 refreshes, position 4 ends the scene.
    ASSERT_TRUE(writeFixture(fixtureSong(5)));
    std::vector<SongAt> statusAt;        // the status read just before the wait at refresh r
    std::vector<int32_t> zoomAfter = {0};  // the zoom after n refreshes' updates
    std::vector<SongAt> seenBy = {{0, 0}}; // the status update n saw
    int32_t wave = 0;
    int32_t zoom = 0;
    uint32_t firstWrong = 0;
    platform::VirtualOptions options;
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t*) {
        statusAt.push_back({songPosition, songRow});
        // Frame r shows the state after r - 1 updates; update k saw the status read at refresh k - 1.
        while (refresh >= 1 && zoomAfter.size() < refresh) {
            const SongAt at = statusAt.at(zoomAfter.size() - 1);
            zoomUpdate(wave, zoom, at.position, at.row);
            zoomAfter.push_back(zoom);
            seenBy.push_back(at);
        }
        std::vector<uint8_t> expected = background;
        if (refresh >= 1)
            zoomDrawWindow(expected.data(), picture.data(), sinTable, cosTable, static_cast<int32_t>(refresh - 1),
                           zoomAfter.at(refresh - 1));
        if (!std::equal(expected.begin(), expected.end(), pixels) && !firstWrong)
            firstWrong = refresh + 1;
    };
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    resetClock();
    platform::SoundKit& kit = machine.soundKit();
    ASSERT_EQ(kit.loadModule("velk.s3m"), 0);
    ASSERT_EQ(kit.startRefreshTimer(frameTick), 0);
    ASSERT_EQ(kit.play(), 0);
    zoomWindowPrepare();
    zoomWindowRun();
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1 << " differs";
    EXPECT_EQ(statusAt.back().position, 4u);
    EXPECT_NEAR(static_cast<double>(statusAt.size()), 4 * 64 * 8.4, 3);

    // While row 48 of position 2 lasts, the zoom is held at 50; within row 54 it is thrown back
    // to 50 more than once.
    auto zoomsDuring = [&](uint32_t position, uint32_t row) {
        std::vector<int32_t> zooms;
        for (size_t n = 1; n < zoomAfter.size(); ++n)
            if (seenBy[n].position == position && seenBy[n].row == row)
                zooms.push_back(zoomAfter[n]);
        return zooms;
    };
    const std::vector<int32_t> row48 = zoomsDuring(2, 48);
    ASSERT_GE(row48.size(), 8u);
    EXPECT_TRUE(std::all_of(row48.begin(), row48.end(), [](int32_t z) { return z == 50; }));
    const std::vector<int32_t> row54 = zoomsDuring(2, 54);
    ASSERT_GE(row54.size(), 8u);
    EXPECT_GE(std::count(row54.begin(), row54.end(), 50), 2);
    EXPECT_LE(*std::max_element(row54.begin(), row54.end()), 54);
}

TEST_F(ZoomWindowRun, AlreadyAtPositionFourShowsTheBackgroundOnly)
{
    fixture::ScriptedSongMachine machine({}, fixture::songSteps({{0, {4, 0}}}));
    zoomWindowPrepare();
    zoomWindowRun();
    EXPECT_EQ(machine.refreshes(), 0u);
    EXPECT_TRUE(std::equal(background.begin(), background.end(), screen));
    EXPECT_EQ(colourRegisters(), palette);
    EXPECT_FALSE(zoomWindowHoldsBuffers());
}

TEST_F(ZoomWindowRun, EscEndsTheLoopAndReleases)
{
    platform::VirtualOptions options;
    options.keys = {{40, 'x'}, {50, 27}};
    fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {2, 0}}}));
    zoomWindowPrepare();
    zoomWindowRun();
    EXPECT_EQ(escapeRequested, 1);
    EXPECT_EQ(machine.refreshes(), 50u);  // the pass whose wait reaches refresh 50 reads the key and is the last
    EXPECT_FALSE(zoomWindowHoldsBuffers());
}

}  // namespace
