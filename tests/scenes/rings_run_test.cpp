#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/display.h"
#include "common/escape.h"
#include "fixtures/fixture_song.h"
#include "scenes/rings.h"
#include "samples.h"
#include "scenes/scene_fixture.h"

namespace {

using fixture::SongStep;

class RingsRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        fixture::writePcx("ympyrb.pcx", 320, 200, picture, palette);
        ringsBuildTables(sinTable, cosTable);
        ringsBuildPictures(rings.data());
        symmetric = picture;
        ringsMakeSymmetric(symmetric.data());
        for (int i = 0; i < 16; ++i)
            std::copy_n(palette.begin() + 9 * i, 3, sixteen.begin() + 3 * i);
    }

    const uint8_t* ring(int k) const { return rings.data() + k * screenSize; }

    std::vector<uint8_t> picture = samples::noise(screenSize, 7);
    std::vector<uint8_t> symmetric;
    Palette palette = fixture::distinctPalette(11);
    std::vector<uint8_t> sixteen = std::vector<uint8_t>(48);  // colours 0..15 of phase 1
    std::vector<uint8_t> rings = std::vector<uint8_t>(ringPictureCount * screenSize);
    int8_t sinTable[ringTableSize];
    int8_t cosTable[ringTableSize];
};

TEST_F(RingsRun, PicturesFollowTheRowAndBeatsComeOnlyOnTheExactRow)
{
    // Phase 1: positions 3 and 4, two refreshes a row. Phase 2 from refresh 256: position 5 at
    // three refreshes a row with row 8 missing, then position 6 whole; position 7 ends it.
    constexpr uint32_t phase2 = 256;
    constexpr uint32_t end = 640;
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 3, 2);
    fixture::addPattern(steps, 128, 4, 2);
    fixture::addPattern(steps, phase2, 5, 3);
    steps.erase(std::find_if(steps.begin(), steps.end(), [](const SongStep& s) { return s.at.position == 5 && s.at.row == 8; }));
    fixture::addPattern(steps, 448, 6, 3);
    steps.push_back({end, {7, 0}});
    auto song = fixture::songSteps(steps);

    // Phase 1: the picture drawn in pass r (shown at refresh r) comes from the row read at
    // refresh r - 2, the pass before.
    std::vector<int32_t> shownRing = {0};
    for (uint32_t r = 1; r <= phase2 + 1; ++r)
        shownRing.push_back(ringPictureForRow(song(r < 2 ? 0 : r - 2).row, shownRing.back()));
    EXPECT_EQ(shownRing[9], 0);   // rows 0..3 at the start: picture 0
    EXPECT_EQ(shownRing[11], 1);  // row 4 read at refresh 9
    EXPECT_EQ(shownRing[130], 5); // rows 0..3 of the next pattern keep picture 5
    EXPECT_EQ(shownRing[137], 5);  // row 3, read at refresh 135
    EXPECT_EQ(shownRing[138], 1);
    // Phase 2: update k sees the row read at refresh phase2 + k.
    std::vector<int32_t> levelAfter = {0};
    int32_t time = 0, level = 0, beat = 4;
    for (uint32_t k = 1; phase2 + k < end; ++k) {
        ringsUpdate(time, level, beat, song(phase2 + k).row);
        levelAfter.push_back(level);
    }
    // Resets at row 4 of position 5, then none until row 8 of position 6 (row 8 never came).
    std::vector<uint32_t> resets;
    for (size_t k = 1; k < levelAfter.size(); ++k)
        if (levelAfter[k] == 0 && levelAfter[k - 1] != 0)
            resets.push_back(static_cast<uint32_t>(k));
    ASSERT_GE(resets.size(), 3u);
    EXPECT_EQ(song(phase2 + resets[0]).row, 4u);
    EXPECT_EQ(song(phase2 + resets[1]).position, 6u);
    EXPECT_EQ(song(phase2 + resets[1]).row, 8u);
    EXPECT_EQ(song(phase2 + resets[2]).row, 12u);

    uint32_t firstWrong = 0;
    uint32_t shown = 0;
    platform::VirtualOptions options;
    options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* shownPalette) {
        ++shown;
        if (refresh == 0)
            return;
        const uint8_t* shownRingPicture = ring(shownRing[std::min(refresh, phase2 + 1)]);
        std::vector<uint8_t> expected(shownRingPicture, shownRingPicture + screenSize);
        bool paletteRight;
        if (refresh <= phase2) {
            paletteRight = std::equal(sixteen.begin(), sixteen.end(), shownPalette);
        } else {
            paletteRight = std::equal(palette.begin(), palette.end(), shownPalette);
            if (refresh >= phase2 + 2) {
                const uint32_t updates = refresh - phase2 - 2;
                ringsDrawWindow(expected.data(), ring(levelAfter.at(updates)), symmetric.data(), sinTable, cosTable,
                                static_cast<int32_t>(updates));
            }
        }
        if ((!paletteRight || !std::equal(expected.begin(), expected.end(), pixels)) && !firstWrong)
            firstWrong = refresh;
    };
    fixture::ScriptedSongMachine machine(options, song);
    ringsPrepare();
    ringsRun();
    EXPECT_EQ(firstWrong, 0u);
    EXPECT_EQ(shown, end + 1);
    EXPECT_FALSE(ringsHoldsBuffers());
    EXPECT_EQ(colourRegisters(), palette);
}

TEST_F(RingsRun, EscInEitherPhaseReleasesEverything)
{
    for (const uint32_t escAt : {30u, 300u}) {
        SCOPED_TRACE(escAt);
        escapeRequested = 0;
        platform::VirtualOptions options;
        options.keys = {{escAt, 27}};
        fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {4, 0}}, {200, {5, 0}}}));
        ringsPrepare();
        ringsRun();
        EXPECT_EQ(escapeRequested, 1);
        EXPECT_EQ(machine.refreshes(), escAt);
        EXPECT_FALSE(ringsHoldsBuffers());
        EXPECT_EQ(colourRegisters(), palette);  // phase 2's set-up runs even after an Esc in phase 1
    }
}

TEST_F(RingsRun, AlreadyAtPositionFiveStartsPhaseTwoAtOnce)
{
    fixture::ScriptedSongMachine machine({}, fixture::songSteps({{0, {5, 0}}, {5, {7, 0}}}));
    ringsPrepare();
    ringsRun();
    EXPECT_EQ(machine.refreshes(), 6u);  // phase 2 only: reads at refreshes 0..5
    EXPECT_EQ(colourRegisters(), palette);
    EXPECT_FALSE(ringsHoldsBuffers());
}

}  // namespace
