/*
 * Checks that the dissolve waits for row 32 or later and then blackens the screen in 29 passes,
 * one per refresh, each clearing every 29th byte. A scripted song supplies the rows on a virtual
 * machine, whose frame sink compares each shown picture with one computed from the refresh number.
 * The passes are also tested directly on a buffer, and keys pressed during the scene must stay in
 * the queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/escape.h"
#include "display/display.h"
#include "samples.h"
#include "scenes/dissolve.h"
#include "scenes/scene_fixture.h"

namespace {

using fixture::SongStep;
using Bytes = std::vector<uint8_t>;

class DissolveRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        escapeRequested = 0;
        // Zeros in the noise become 1, so that a 0 on the screen can only come from a pass and
        // counting zeros counts cleared bytes.
        for (uint8_t& v : picture)
            v = std::max<uint8_t>(v, 1);  // no pixel 0 before its pass
    }

    // The picture after the passes with offsets 28 down to 29 - passes.
    Bytes after(int passes) const
    {
        // With passes = 1 only the bytes at offset 28 are cleared, with 0 none, and with 29 all of
        // them.
        Bytes expected = picture;
        for (int i = 0; i < screenSize; ++i)
            if (i % 29 >= 29 - passes)
                expected[i] = 0;
        return expected;
    }

    Bytes picture = samples::noise(screenSize, 12);
    Palette palette = fixture::distinctPalette(5);
};

TEST_F(DissolveRun, WaitsForRow32ThenClearsOneStripeOffsetPerRefresh)
{
    struct Case {
        const char* name;
        std::vector<SongStep> steps;
        // Two refreshes after the one that brings row 32, as in 3 to 5 or 96 to 98, but 1 when the
        // song is already there at the start.
        uint32_t firstPass;  // the refresh after whose start the first pass is drawn
    };
    std::vector<SongStep> fromRow0;
    fixture::addPattern(fromRow0, 0, 22, 3);  // row 32 at refresh 96
    const std::vector<Case> cases = {
        // Read at 96, seen after the wait that follows; the pass comes after one more wait.
        {"rows 0..31 first", fromRow0, 98},
        {"row 31 first", {{0, {22, 31}}, {3, {22, 32}}}, 5},
        {"at row 32", {{0, {22, 32}}}, 1},
        {"at row 40", {{0, {22, 40}}}, 1},
        {"at row 63 of another position", {{0, {5, 63}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::VirtualOptions options;
        int wrong = 0;
        uint32_t shown = 0;
        options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* shownPalette) {
            ++shown;
            // The casts matter: unsigned, refresh 0 minus 98 would wrap to a huge number and clamp
            // to 29 instead of 0.
            const int passes = std::clamp(int(refresh) - int(c.firstPass) + 1, 0, 29);
            const Bytes expected = after(passes);
            // The palette must stay as it was set throughout. The counter moves only on a
            // mismatch, and only the first three are reported.
            if ((!std::equal(expected.begin(), expected.end(), pixels) ||
                 !std::equal(palette.begin(), palette.end(), shownPalette)) &&
                ++wrong <= 3)
                ADD_FAILURE() << "refresh " << refresh;
        };
        fixture::ScriptedSongMachine machine(options, fixture::songSteps(c.steps));
        setPalette(palette);
        std::copy(picture.begin(), picture.end(), screen);
        dissolveRun();
        EXPECT_EQ(wrong, 0);
        // The last pass is drawn after the last wait; the next scene or the text mode shows it.
        EXPECT_EQ(machine.refreshes(), c.firstPass + 28);
        EXPECT_EQ(shown, c.firstPass + 28);
        EXPECT_EQ(Bytes(screen, screen + screenSize), Bytes(screenSize, 0));
        EXPECT_EQ(colourRegisters(), palette);
    }
}

TEST_F(DissolveRun, OnePassClearsEveryTwentyNinthByteFromItsOffset)
{
    std::vector<uint8_t> target(picture);
    // The picture holds no zeros of its own, so the count is exactly the number of bytes this pass
    // wrote.
    dissolvePass(target.data(), 28);
    EXPECT_EQ(target, after(1));
    EXPECT_EQ(std::count(target.begin(), target.end(), 0), 2206);  // 64,000 = 29 * 2206 + 26
    for (int n = 27; n >= 0; --n)
        dissolvePass(target.data(), n);
    EXPECT_EQ(target, Bytes(screenSize, 0));
    // Offset 25 is the last to reach the final byte: 63,999 = 29 * 2206 + 25.
    std::vector<uint8_t> single(picture);
    // A fresh copy keeps the earlier passes out of the count. Offsets 0 to 25 each clear one byte
    // more than 26 to 28.
    dissolvePass(single.data(), 25);
    EXPECT_EQ(single[screenSize - 1], 0);
    EXPECT_EQ(std::count(single.begin(), single.end(), 0), 2207);
}

TEST_F(DissolveRun, KeysAreLeftWaitingAndEscDoesNotCount)
{
    platform::VirtualOptions options;
    // The first two keys arrive while the scene waits for row 32, the third while it is clearing.
    // Neither phase may read them.
    options.keys = {{0, 27}, {4, 'a'}, {20, 27}};
    fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {22, 30}}, {10, {22, 32}}}));
    std::copy(picture.begin(), picture.end(), screen);
    dissolveRun();
    EXPECT_EQ(escapeRequested, 0);
    // Row 32 comes at refresh 10, so the first pass follows at 12 and the last at 40.
    EXPECT_EQ(machine.refreshes(), 11u + 29u);
    EXPECT_EQ(Bytes(screen, screen + screenSize), Bytes(screenSize, 0));
    // The keys must still come out in the order they were pressed, with none left over.
    for (const int key : {27, int('a'), 27}) {
        ASSERT_TRUE(machine.keyWaiting());
        EXPECT_EQ(machine.readKey(), key);
    }
    EXPECT_FALSE(machine.keyWaiting());
}

}  // namespace
