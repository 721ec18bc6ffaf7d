/*
 * Checks how the frame clock counts refreshes and how catchUp turns those not yet handled into
 * updates. The counters are globals that outlive a test, so the fixture resets them and starts the
 * refresh timer on a new virtual machine each time.
 */
#include <gtest/gtest.h>

#include "music/clock.h"
#include "platform/virtual/virtual_machine.h"

namespace {

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetClock();
        platform::useMachine(machine);
        machine.soundKit().startRefreshTimer(frameTick);
    }
    platform::VirtualMachine machine;
};

TEST_F(ClockTest, WaitFrameReturnsAfterTheNextTick)
{
    waitFrame();
    EXPECT_EQ(frameCount.load(), 1u);
    waitFrame();
    EXPECT_EQ(frameCount.load(), 2u);
}

TEST_F(ClockTest, CatchUpRunsOncePerElapsedRefresh)
{
    struct Case {
        int refreshesPerWait;
        int waits;
        int expected;
    } cases[] = {{1, 1, 1}, {3, 1, 3}, {3, 2, 6}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refreshesPerWait << " x " << c.waits);
        machine.options().refreshesPerWait = c.refreshesPerWait;
        // Starts the case with no refresh pending, so 2 waits of 3 refreshes must give exactly 6
        // updates.
        lastFrame = frameCount.load();
        for (int i = 0; i < c.waits; ++i)
            waitFrame();
        int updates = 0;
        catchUp([&] { ++updates; });
        EXPECT_EQ(updates, c.expected);
        EXPECT_EQ(lastFrame, frameCount.load());
        EXPECT_EQ(elapsedFrames, 0);
    }
}

TEST_F(ClockTest, CatchUpWithoutAWaitRunsNothing)
{
    waitFrame();
    int updates = 0;
    catchUp([&] { ++updates; });
    // The first call used up the one pending refresh, leaving nothing for this one.
    catchUp([&] { ++updates; });
    EXPECT_EQ(updates, 1);
}

TEST_F(ClockTest, SongStatusStartsAtTheFirstRow)
{
    // Nines, so that the zeros below can only come from the update.
    songPosition = 9;
    songRow = 9;
    updateSongStatus();
    EXPECT_EQ(songPosition, 0u);
    EXPECT_EQ(songRow, 0u);
}

}  // namespace
