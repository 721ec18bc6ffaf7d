#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "driver/end_screen.h"
#include "common/escape.h"
#include "driver/show.h"
#include "fixtures/fixture_song.h"
#include "music/clock.h"
#include "scenes/smoke.h"
#include "platform/virtual/virtual_machine.h"

namespace {

std::string runShow(platform::VirtualMachine& machine, int argumentCount, int& status, const ShowSetup& setup = {})
{
    FixtureDirectory directory;
    writeFixture(fixtureSong(showSongPatterns, showSongSpeed));
    platform::useMachine(machine);
    testing::internal::CaptureStdout();
    status = showMain(argumentCount, setup);
    return testing::internal::GetCapturedStdout();
}

TEST(Show, RunsToTheEndScreenInTextMode)
{
    platform::VirtualMachine machine;
    int status = -1;
    const std::string out = runShow(machine, 1, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, endScreenBytes(false));
    EXPECT_FALSE(machine.inGraphicsMode());
    EXPECT_EQ(escapeRequested, 0);
}

TEST(Show, EscDuringLoadingIsDrainedPrintsTheEscLineAndNoSceneRuns)
{
    // From the first scene, and from the closing dissolve, which reads no key: only the scene
    // sequence's own test of the flag keeps it from playing.
    for (const int firstScene : {1, 11}) {
        SCOPED_TRACE(firstScene);
        escapeRequested = 0;  // the cases share a process
        platform::VirtualOptions options;
        options.keys = {{0, 'a'}, {0, 27}, {0, 'b'}};
        int scenesShown = 0;
        options.frameSink = [&](uint32_t, const uint8_t*, const uint8_t*) { scenesShown += runningScene() != 0; };
        platform::VirtualMachine machine(options);
        int status = -1;
        ShowSetup setup;
        setup.firstScene = firstScene;
        const std::string out = runShow(machine, 1, status, setup);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out, endScreenBytes(true));
        EXPECT_FALSE(machine.keyWaiting());  // the drain read every key
        EXPECT_EQ(scenesShown, 0);
        EXPECT_EQ(machine.refreshes(), 0u);
    }
}

TEST(Show, LoadingScreenIsClearedBeforeTheScenes)
{
    // Loading presents its steps before the first refresh; so does the first scene's first pass,
    // which shows the screen as loading left it.
    std::vector<uint8_t> firstScenePixels;
    std::vector<uint8_t> firstScenePalette;
    platform::VirtualOptions options;
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* palette) {
        if (refresh == 0) {
            firstScenePixels.assign(pixels, pixels + screenSize);
            firstScenePalette.assign(palette, palette + 768);
        }
    };
    platform::VirtualMachine machine(options);
    int status = -1;
    runShow(machine, 1, status);
    ASSERT_EQ(firstScenePixels.size(), static_cast<size_t>(screenSize));
    for (int i = 0; i < screenSize; ++i)
        ASSERT_EQ(firstScenePixels[i], 0) << i;
    EXPECT_EQ(firstScenePalette[3 * 1 + 1], 63);  // entry 1 turned green
}

// The first presented frame of each scene that runs: its scene number, song position and row.
struct SceneStart {
    int scene;
    uint32_t position;
    uint32_t row;
    bool operator==(const SceneStart&) const = default;
};

std::vector<SceneStart> sceneStarts(int firstScene)
{
    std::vector<SceneStart> starts;
    platform::VirtualOptions options;
    options.frameSink = [&](uint32_t, const uint8_t*, const uint8_t*) {
        if (runningScene() > 0 && (starts.empty() || starts.back().scene != runningScene()))
            starts.push_back({runningScene(), songPosition, songRow});
    };
    platform::VirtualMachine machine(options);
    int status = -1;
    ShowSetup setup;
    setup.firstScene = firstScene;
    runShow(machine, 1, status, setup);
    EXPECT_EQ(status, 0);
    return starts;
}

TEST(Show, StartsAtAChosenSceneWhereTheSongBringsItAndRunsOn)
{
    // Without a 3D animation among the fixture's files the tenth scene ends at once, unseen.
    const std::vector<SceneStart> lensOn = {{4, 7, 0},  {5, 9, 0},  {6, 11, 0}, {7, 13, 0},
                                            {8, 15, 0}, {9, 17, 0}, {11, 19, 0}};
    EXPECT_EQ(sceneStarts(4), lensOn);
    // The lens's first beat estimate is the reveal's length as the whole show measures it when the
    // smoke is over before position 1 (with our data it is: 538 refreshes measured and derived):
    // here one position of 64 rows of 2 ticks at tempo 125, 179.2 refreshes.
    EXPECT_EQ(revealFrames, 179);
}

TEST(Show, TheDissolveAloneStartsAtRow31OfItsPosition)
{
    EXPECT_EQ(sceneStarts(11), (std::vector<SceneStart>{{11, 22, 31}}));
}

TEST(Escape, PollReadsOneCodePerCall)
{
    platform::VirtualOptions options;
    options.keys = {{0, 0}, {0, 27}};  // an extended key whose scan code is 27
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    pollEscape();
    EXPECT_EQ(escapeRequested, 0);
    pollEscape();
    EXPECT_EQ(escapeRequested, 1);
    pollEscape();  // nothing waiting: nothing read
    EXPECT_EQ(escapeRequested, 1);
}

}  // namespace
