#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "driver/end_screen.h"
#include "common/escape.h"
#include "driver/show.h"
#include "fixtures/fixture_song.h"
#include "music/clock.h"
#include "platform/virtual/virtual_machine.h"

namespace {

std::string runShow(platform::VirtualMachine& machine, int argumentCount, int& status)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong(showSongPatterns, showSongSpeed));
    platform::useMachine(machine);
    testing::internal::CaptureStdout();
    status = showMain(argumentCount);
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

TEST(Show, EscDuringLoadingIsDrainedAndPrintsTheEscLine)
{
    platform::VirtualOptions options;
    options.keys = {{0, 'a'}, {0, 27}, {0, 'b'}};
    platform::VirtualMachine machine(options);
    int status = -1;
    const std::string out = runShow(machine, 1, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, endScreenBytes(true));
    EXPECT_FALSE(machine.keyWaiting());  // the drain read every key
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
