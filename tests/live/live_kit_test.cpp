// The live sound kit on SDL's dummy audio driver and on "No sound": its clock ticks, the status
// follows the samples behind the ticks, and nothing ticks once it is closed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "fixtures/fixture_song.h"
#include "platform/live/live_kit.h"

namespace {

std::atomic<uint32_t> ticks{0};
std::mutex tickMutex;
std::condition_variable tickSignal;

void tick() { ticks.fetch_add(1); }

// Waits (without a deadline that could fail a slow machine) until count ticks have come.
void waitForTicks(uint32_t count)
{
    std::unique_lock<std::mutex> lock(tickMutex);
    tickSignal.wait(lock, [&] { return ticks.load() >= count; });
}

TEST(LiveKit, TheClockTicksTheStatusFollowsAndCloseStopsBoth)
{
    struct Case {
        const char* driver;
        bool sound;
    } cases[] = {{"dummy", true}, {"no-such-driver", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        FixtureDirectory directory;
        writeFixture(fixtureSong());
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("VELK_CLOCK", "steady", 1);  // the audio clock, whatever the load on the machine
        ticks = 0;
        platform::LiveSoundKit kit([] {
            { std::lock_guard<std::mutex> lock(tickMutex); }
            tickSignal.notify_all();
        });
        int output = -1;
        bool synchronised = false;
        kit.setDefaults();
        ASSERT_EQ(kit.detect(output), platform::kitOk);
        EXPECT_EQ(kit.isNoSound(output), !c.sound);
        ASSERT_EQ(kit.measureRefresh(synchronised), platform::kitOk);
        ASSERT_EQ(kit.initialise(), platform::kitOk);
        ASSERT_EQ(kit.loadModule("velk.s3m"), platform::kitOk);
        ASSERT_EQ(kit.startRefreshTimer(tick), platform::kitOk);
        ASSERT_EQ(kit.play(), platform::kitOk);
        platform::SoundKit::Status status{9, 9};
        ASSERT_EQ(kit.status(status), platform::kitOk);
        EXPECT_EQ(status.position, 0u);
        EXPECT_LE(status.row, 1u);  // the first row, unless a few refreshes have already gone by
        // Each tick stands for a refresh of samples heard: 44 ticks are 27,720 samples, past the
        // start of row 5 (26,460) and short of row 6 (31,752) counted from playback's start.
        waitForTicks(44);
        ASSERT_EQ(kit.status(status), platform::kitOk);
        EXPECT_EQ(status.position, 0u);
        EXPECT_GE(status.row, 4u);
        ASSERT_EQ(kit.stop(), platform::kitOk);
        ASSERT_EQ(kit.freeModule(), platform::kitOk);
        ASSERT_EQ(kit.close(), platform::kitOk);
        const uint32_t atClose = ticks.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(ticks.load(), atClose);
    }
}

}  // namespace
