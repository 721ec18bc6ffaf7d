#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/escape.h"
#include "common/random.h"
#include "display/display.h"
#include "fixtures/fixture_song.h"
#include "samples.h"
#include "scenes/lens.h"
#include "scenes/scene_fixture.h"
#include "scenes/smoke.h"

namespace {

using fixture::SongAt;
using fixture::SongStep;

// The lens as drawn by one pass.
struct LensShown {
    uint32_t pass;
    int32_t top;
    LensBeat beat;
};

// A beat as the per-refresh update took it.
struct BeatTaken {
    SongAt at;
    int32_t beatLength;
};

// What the scene shows. Pass n (from 1) reads the song at refresh (n - 1) w, after composing its
// canvas from the status read one pass earlier; it blanks its copy by the status just read, and
// its frame is presented at refresh n w.
class LensModel {
public:
    LensModel(const std::vector<uint8_t>& picture, const std::vector<uint8_t>& mask,
              fixture::ScriptedSongKit::Script song, uint32_t refreshesPerWait, int32_t revealFrames)
        : picture_(picture), mask_(mask), song_(std::move(song)), perWait_(refreshesPerWait),
          beat_(lensBeatStart(revealFrames))
    {
        lensBuildTable(mask_.data(), table_.data());
    }

    // The frame of pass n; passes are composed in order, each once.
    const std::vector<uint8_t>& frame(uint32_t n)
    {
        while (composed_ < n)
            compose(++composed_);
        return frame_;
    }

    // The show's generator, drawn here in step with the scene's.
    int32_t nextRandom()
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int32_t>((seed_ >> 16) & 0x7FFF);
    }

    std::vector<LensShown> lenses;
    std::vector<BeatTaken> beats;

private:
    void compose(uint32_t n)
    {
        const SongAt before = song_(n < 2 ? 0 : (n - 2) * perWait_);
        const SongAt now = song_((n - 1) * perWait_);
        lensDrawBackground(canvas_.data(), picture_.data(), before.position, before.row);
        for (uint32_t k = 0; n > 1 && k < perWait_; ++k) {
            const int32_t last = beat_.lastBeatTime;
            lensUpdate(beat_, before.row);
            if (beat_.lastBeatTime != last)
                beats.push_back({before, beat_.beatLength});
        }
        active_ = active_ || before.row > 31;
        if (active_) {
            const int32_t top = lensTop(beat_.beatPhase, beat_.beatLength);
            lensDraw(canvas_.data(), picture_.data(), mask_.data(), table_.data(), lensLeft(beat_.lensTime), top);
            lenses.push_back({n, top, beat_});
        }
        const int32_t keep = lensBlankMask(now.position, now.row);
        for (int y = 0; y < screenHeight; ++y) {
            const auto row = canvas_.begin() + y * screenWidth;
            if (nextRandom() & keep)
                std::copy_n(row, screenWidth, frame_.begin() + y * screenWidth);
            else
                std::fill_n(frame_.begin() + y * screenWidth, screenWidth, 0);
        }
    }

    const std::vector<uint8_t>& picture_;
    const std::vector<uint8_t>& mask_;
    fixture::ScriptedSongKit::Script song_;
    uint32_t perWait_;
    LensBeat beat_;
    std::vector<int32_t> table_ = std::vector<int32_t>(lensArea);
    std::vector<uint8_t> canvas_ = std::vector<uint8_t>(screenSize);
    std::vector<uint8_t> frame_ = std::vector<uint8_t>(screenSize);
    bool active_ = false;
    uint32_t composed_ = 0;
    uint32_t seed_ = 1;
};

class LensRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        // As at start-up, also when the cases share a process.
        escapeRequested = 0;
        randomSeed(1);
        // The lens's shape: a disk with a hole in the top-left square; the rest of the picture,
        // never part of the mask, is filled.
        std::fill(circle.begin(), circle.end(), 9);
        for (int j = 0; j < lensSize; ++j)
            for (int i = 0; i < lensSize; ++i) {
                const int d = (i - 64) * (i - 64) + (j - 64) * (j - 64);
                const uint8_t inside = d <= 60 * 60 && d > 64 ? static_cast<uint8_t>(1 + (i + j) % 7) : 0;
                circle[j * screenWidth + i] = inside;
                mask[j * lensSize + i] = inside;
            }
        fixture::writePcx("lenscirc.pcx", 320, 200, circle, fixture::distinctPalette(50));
        fixture::writePcx("lens.pcx", 320, 200, picture, palette);
    }

    // Runs the scene on the song, checking every presented frame against the model.
    void runAgainstModel(LensModel& model, fixture::ScriptedSongKit::Script song, uint32_t perWait)
    {
        platform::VirtualOptions options;
        options.refreshesPerWait = static_cast<int>(perWait);
        options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* shownPalette) {
            ++shown;
            const bool onPass = refresh % perWait == 0;
            const std::vector<uint8_t> cleared(screenSize, 0);
            const std::vector<uint8_t>& expected = refresh == 0 ? cleared : model.frame(refresh / perWait);
            const bool right = onPass && std::equal(expected.begin(), expected.end(), pixels) &&
                               std::equal(palette.begin(), palette.end(), shownPalette);
            if (!right && !firstWrong)
                firstWrong = refresh + 1;
        };
        fixture::ScriptedSongMachine machine(options, std::move(song));
        const Palette registers = colourRegisters();
        lensPrepare();
        EXPECT_EQ(colourRegisters(), registers);  // the preparation leaves the registers alone
        lensRun();
        refreshes = machine.refreshes();
        // The last pass's frame stays on the screen, and no value was drawn beyond one a row.
        const std::vector<uint8_t>& last = model.frame(refreshes / perWait);
        EXPECT_TRUE(std::equal(last.begin(), last.end(), screen));
        EXPECT_EQ(randomNext(), model.nextRandom());
        EXPECT_EQ(colourRegisters(), palette);
        EXPECT_FALSE(lensHoldsBuffers());
    }

    std::vector<uint8_t> circle = std::vector<uint8_t>(screenSize);
    std::vector<uint8_t> mask = std::vector<uint8_t>(lensArea);
    std::vector<uint8_t> picture = samples::noise(screenSize, 4);
    Palette palette = fixture::distinctPalette(17);
    uint32_t shown = 0;
    uint32_t firstWrong = 0;
    uint32_t refreshes = 0;
};

TEST_F(LensRun, BandWidensThenTheLensBouncesOnTheBeat)
{
    // Positions 7 and 8 at three refreshes a row, so a beat is 12 refreshes, as measured.
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 7, 3);
    fixture::addPattern(steps, 192, 8, 3);
    steps.push_back({384, {9, 0}});
    auto song = fixture::songSteps(steps);
    revealFrames = 192;
    // Frame 20 is composed from the status read at refresh 19 (row 6): only rows 82..117 so far.
    const std::vector<uint8_t> frame20 = LensModel(picture, mask, song, 1, revealFrames).frame(20);
    LensModel model(picture, mask, song, 1, revealFrames);
    runAgainstModel(model, song, 1);
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1;
    EXPECT_EQ(shown, 385u);
    EXPECT_EQ(refreshes, 385u);

    for (int y = 0; y < screenHeight; ++y) {
        const auto row = frame20.begin() + y * screenWidth;
        const bool blank = std::all_of(row, row + screenWidth, [](uint8_t b) { return b == 0; });
        if (y < 82 || y > 117) {
            EXPECT_TRUE(blank) << y;
        }
    }
    // The lens from the pass after row 32 was read; on the beat at its lowest, half a beat later at its top.
    ASSERT_FALSE(model.lenses.empty());
    EXPECT_EQ(model.lenses.front().pass, 98u);
    int atBeat = 0;
    int32_t highest = 72;
    for (const LensShown& lens : model.lenses) {
        if (lens.beat.beatPhase == 0) {
            EXPECT_EQ(lens.top, 72) << lens.pass;
            ++atBeat;
        }
        highest = std::min(highest, lens.top);
    }
    EXPECT_EQ(highest, 4);
    EXPECT_GE(atBeat, 20);
    // The first beat counts from the scene's start; then four rows apart.
    ASSERT_EQ(model.beats.size(), 31u);
    EXPECT_EQ(model.beats[0].beatLength, 13);
    for (size_t b = 1; b < model.beats.size(); ++b)
        EXPECT_EQ(model.beats[b].beatLength, 12) << b;
}

TEST_F(LensRun, CatchUpOfThreeRefreshesAndABeatRowNeverSeen)
{
    // Each pass takes three refreshes, one song row; row 40 of position 7 never comes, so no beat
    // is taken until row 40 of position 8, while the phase keeps wrapping at 12.
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 7, 3);
    steps.erase(std::find_if(steps.begin(), steps.end(), [](const SongStep& s) { return s.at.row == 40; }));
    fixture::addPattern(steps, 192, 8, 3);
    steps.push_back({384, {9, 0}});
    auto song = fixture::songSteps(steps);
    revealFrames = 192;
    LensModel model(picture, mask, song, 3, revealFrames);
    runAgainstModel(model, song, 3);
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1;
    EXPECT_EQ(refreshes, 387u);

    std::vector<uint32_t> beatRows;
    for (const BeatTaken& b : model.beats)
        beatRows.push_back(b.at.position * 64 + b.at.row);
    std::vector<uint32_t> expectedRows;
    for (uint32_t row = 4; row <= 36; row += 4)
        expectedRows.push_back(7 * 64 + row);
    for (uint32_t row = 40; row < 64; row += 4)
        expectedRows.push_back(8 * 64 + row);
    EXPECT_EQ(beatRows, expectedRows);
    EXPECT_EQ(model.beats.at(9).beatLength, 204);  // from row 36 of position 7 to row 40 of position 8
    EXPECT_EQ(model.beats.at(10).beatLength, 12);
    // The beat falls on the first refresh of a catch-up; the lens is drawn two refreshes on.
    for (const LensShown& lens : model.lenses)
        EXPECT_EQ(lens.beat.beatPhase % 3, 2) << lens.pass;
}

TEST_F(LensRun, EscIsReadOnlyOnceTheLensIsShown)
{
    // Row 32 starts at refresh 64; the pass that reads it draws no lens, the one after does.
    const std::pair<uint32_t, uint32_t> cases[] = {{5, 66}, {100, 101}};
    for (const auto& [escAt, end] : cases) {
        SCOPED_TRACE(escAt);
        escapeRequested = 0;
        std::vector<SongStep> steps;
        fixture::addPattern(steps, 0, 7, 2);
        steps.push_back({128, {9, 0}});
        platform::VirtualOptions options;
        options.keys = {{escAt, 27}};
        fixture::ScriptedSongMachine machine(options, fixture::songSteps(steps));
        lensPrepare();
        lensRun();
        EXPECT_EQ(escapeRequested, 1);
        EXPECT_EQ(machine.refreshes(), end);
        EXPECT_FALSE(lensHoldsBuffers());
        EXPECT_EQ(colourRegisters(), palette);
    }
}

TEST_F(LensRun, SongAlreadyAtPositionNineClearsSetsThePaletteAndReturns)
{
    fixture::ScriptedSongMachine machine({}, fixture::songSteps({{0, {9, 0}}}));
    std::fill_n(screen, screenSize, 0x55);
    lensPrepare();
    lensRun();
    EXPECT_EQ(machine.refreshes(), 0u);
    EXPECT_TRUE(std::all_of(screen, screen + screenSize, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(colourRegisters(), palette);
    EXPECT_FALSE(lensHoldsBuffers());
    EXPECT_EQ(randomNext(), 16838);  // nothing drawn from the generator
}

TEST_F(LensRun, RevealShorterThanSixteenRefreshesBeatsEveryRefresh)
{
    // A sixteenth of 15 would be a beat of no refreshes; at one refresh the lens stays at its lowest.
    const std::vector<SongStep> steps = {{0, {8, 32}}, {40, {9, 0}}};
    revealFrames = 15;
    LensModel model(picture, mask, fixture::songSteps(steps), 1, revealFrames);
    runAgainstModel(model, fixture::songSteps(steps), 1);
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1;
    EXPECT_EQ(refreshes, 41u);
    EXPECT_EQ(model.lenses.size(), 41u);
    for (const LensShown& lens : model.lenses)
        EXPECT_EQ(lens.top, 72) << lens.pass;
}

TEST_F(LensRun, MissingPictureLeavesTheLensShapeInItsPlace)
{
    ASSERT_EQ(std::remove("lens.pcx"), 0);
    palette = Palette{};  // no palette read either
    const std::vector<SongStep> steps = {{0, {8, 40}}, {6, {9, 0}}};
    LensModel model(circle, mask, fixture::songSteps(steps), 1, revealFrames);
    runAgainstModel(model, fixture::songSteps(steps), 1);
    EXPECT_EQ(firstWrong, 0u) << "frame " << firstWrong - 1;
    EXPECT_EQ(refreshes, 7u);
}

}  // namespace
