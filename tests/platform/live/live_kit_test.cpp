// The live sound kit on SDL's dummy and disk audio drivers and on "No sound": its clock ticks, the
// status follows the samples behind the ticks, a pause holds both, an output that goes away
// leaves them on the timer, and nothing ticks once the kit is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "fixtures/fixture_song.h"
#include "platform/live/live_kit.h"
#include "fifo_reader.h"
#include "start_kit.h"

namespace {

using namespace std::chrono_literals;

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

struct Kit : platform::LiveSoundKit {
    Kit()
        : LiveSoundKit([] {
              { std::lock_guard<std::mutex> lock(tickMutex); }
              tickSignal.notify_all();
          })
    {
    }
};

// An output and "No sound" (no driver of that name starts).
struct Output {
    const char* driver;
    bool sound;
};
constexpr Output outputs[] = {{"dummy", true}, {"no-such-driver", false}};

bool startOutput(Kit& kit, const Output& output)
{
    ticks = 0;
    return startKit(kit, output.driver, output.sound, tick);
}

// Rows since playback started: a row is 5,292 samples, 8.4 refreshes of 630.
uint32_t rowsHeard(Kit& kit)
{
    platform::SoundKit::Status status{};
    EXPECT_EQ(kit.status(status), platform::kitOk);
    return status.position * 64 + status.row;
}

// The status is the row the ticks so far stand for, give or take the row being ticked into.
void expectInStep(Kit& kit)
{
    const double rows = ticks.load() / 8.4;
    const double heard = rowsHeard(kit);
    EXPECT_NEAR(heard, rows, 1.5) << ticks.load() << " ticks";
}

TEST(LiveKit, TheClockTicksTheStatusFollowsAndCloseStopsBoth)
{
    for (const Output& c : outputs) {
        SCOPED_TRACE(c.driver);
        FixtureDirectory directory;
        Kit kit;
        ASSERT_TRUE(startOutput(kit, c));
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
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(ticks.load(), atClose);
    }
}

// A pause of half a second holds ticks and status; afterwards both go on from there, not from
// where the pause's length would have taken them.
TEST(LiveKit, APauseHoldsTheClockAndTheStatusAndBothGoOnInStep)
{
    for (const Output& c : outputs) {
        SCOPED_TRACE(c.driver);
        FixtureDirectory directory;
        Kit kit;
        ASSERT_TRUE(startOutput(kit, c));
        waitForTicks(30);
        kit.pause(true);
        std::this_thread::sleep_for(50ms);  // a tick already on its way lands
        const uint32_t held = ticks.load();
        const uint32_t heldRows = rowsHeard(kit);
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(ticks.load(), held);
        EXPECT_EQ(rowsHeard(kit), heldRows);
        kit.pause(false);
        waitForTicks(held + 1);
        EXPECT_LT(ticks.load(), held + 20) << "the clock caught up with the pause";
        waitForTicks(held + 70);
        expectInStep(kit);
        kit.close();
    }
}

// SDL's disk driver writing into a FIFO: the reader takes a second of samples, then closes its
// end (the driver's write fails: SDL reports the device lost) or stops reading and keeps it open
// (the driver's write blocks: no more callbacks). Either way the show goes on, in step, and the
// kit says so once. The stuck device outlives the kit: when the reader reads on, SDL's audio
// thread calls in again and gets silence, not a kit that is gone.
TEST(LiveKit, AnOutputThatGoesAwayLeavesTheClockOnTheTimerInStep)
{
    std::signal(SIGPIPE, SIG_IGN);  // as the live machine has it
    for (const bool keepsItOpen : {false, true}) {
        SCOPED_TRACE(keepsItOpen ? "the reader stops reading" : "the reader goes away");
        FixtureDirectory directory;
        ASSERT_EQ(mkfifo("audio", 0600), 0);
        setenv("SDL_DISKAUDIOFILE", "audio", 1);
        // Past what the FIFO (64 KiB) and the blocked write (a buffer or two) held when the kit
        // went, the last 8 buffers read were mixed after it.
        constexpr size_t buffer = 4096;
        std::string tail(32 * buffer, '\1');
        std::atomic<bool> kitGone{false};
        std::thread reader([&] {
            readFifo("audio", 44100 * 4, [&] { return !keepsItOpen || kitGone; }, keepsItOpen ? &tail : nullptr);
        });
        testing::internal::CaptureStderr();
        {
            Kit kit;
            ASSERT_TRUE(startOutput(kit, {"disk", true}));
            waitForTicks(70 * 5);  // a second of sound, then up to two without it, and on
            expectInStep(kit);
        }
        kitGone = true;
        reader.join();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(errors, "velk: the sound output is gone; the show goes on without sound\n");
        if (keepsItOpen) {
            EXPECT_EQ(tail.substr(tail.size() - 8 * buffer), std::string(8 * buffer, '\0'));
        }
    }
}

// A stuck output that comes back while the show goes on: once the kit has said it is gone, the
// clock's thread mixes the song, and SDL's audio thread, calling in again, gets silence (two
// threads mixing one player would tear it). The ticks beyond the first second of sound come only
// once the timer has taken over.
TEST(LiveKit, AStuckOutputThatComesBackGetsSilenceBesideTheClock)
{
    std::signal(SIGPIPE, SIG_IGN);
    FixtureDirectory directory;
    ASSERT_EQ(mkfifo("audio", 0600), 0);
    setenv("SDL_DISKAUDIOFILE", "audio", 1);
    constexpr size_t buffer = 4096;
    std::string tail(32 * buffer, '\1');
    std::atomic<bool> timerTookOver{false};
    std::atomic<bool> tailRead{false};
    std::thread reader([&] {
        readFifo("audio", 44100 * 4, [&] { return timerTookOver.load(); }, &tail);
        tailRead = true;
    });
    testing::internal::CaptureStderr();
    {
        Kit kit;
        ASSERT_TRUE(startOutput(kit, {"disk", true}));
        waitForTicks(70 * 2);
        timerTookOver = true;
        while (!tailRead)
            waitForTicks(ticks.load() + 1);
        expectInStep(kit);
    }
    reader.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "velk: the sound output is gone; the show goes on without sound\n");
    const std::string last = tail.substr(tail.size() - 8 * buffer);
    EXPECT_EQ(std::count(last.begin(), last.end(), '\0'), static_cast<long>(last.size()));  // all silence
}

}  // namespace
