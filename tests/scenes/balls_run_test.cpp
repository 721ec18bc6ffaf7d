#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/escape.h"
#include "common/random.h"
#include "display/display.h"
#include "fixtures/fixture_directory.h"
#include "flc_writer.h"
#include "music/clock.h"
#include "samples.h"
#include "scenes/balls.h"
#include "scenes/scene_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fixture::SongStep;

constexpr int animationFrames = 5;

// The balls as the scene should keep them, with the generator and the rules written out anew.
class BallModel {
public:
    explicit BallModel(int32_t next) : next_(next) {}

    void age()
    {
        for (Live& b : balls_)
            if (b.active) {
                b.size = std::max(b.size - 2, 0);
                b.active = b.size > 0;
            }
    }

    void events(uint32_t row)
    {
        std::vector<int32_t> sizes;
        if (row % 4 == 0)
            sizes = {256, 256 - 16 * static_cast<int32_t>(row % 16)};
        else if (row == 51 || row == 54 || row == 57 || row == 58 || row == 59 || row == 62)
            sizes = {256};
        if (sizes.empty() || static_cast<int32_t>(row) == lastEvent_)
            return;
        lastEvent_ = static_cast<int32_t>(row);
        for (const int32_t size : sizes) {
            Live& b = balls_[next_];
            b.active = true;
            b.x = draw() % 300 + 10;
            b.y = draw() % 180 + 10;
            b.size = size;
            next_ = (next_ + 1) % ballCount;
        }
    }

    void drawOnto(Bytes& frame, const Bytes& bigBall) const
    {
        for (const Live& b : balls_)
            if (b.active)
                addScaledSprite(b.x, b.y, 128, 128, b.size, b.size, 0, 0, 319, 199, 320, frame.data(), bigBall.data());
    }

    int liveBalls() const
    {
        return static_cast<int>(std::count_if(balls_.begin(), balls_.end(), [](const Live& b) { return b.active; }));
    }

private:
    struct Live {
        bool active = false;
        int32_t x = 0, y = 0, size = 0;
    };

    int32_t draw()
    {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int32_t>(seed_ >> 16 & 0x7FFF);
    }

    std::array<Live, ballCount> balls_{};
    int32_t next_;
    int32_t lastEvent_ = -1;
    uint32_t seed_ = 1;
};

class BallsRun : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        fixture::writePcx("balls.pcx", 320, 10, sheet, palette);
        for (int k = 0; k < ballSpriteCount; ++k)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    sprites[k * 25 + y * 5 + x] = sheet[(1 + y) * 320 + 1 + 6 * k + x];
        // A disc of values 1..48 on transparent 0.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const int dx = 2 * x - 127, dy = 2 * y - 127;
                if (dx * dx + dy * dy < 120 * 120)
                    bigBall[y * 128 + x] = static_cast<uint8_t>(1 + (x * 3 + y * 5) % 48);
            }
        fixture::writePcx("bigball.pcx", 128, 128, bigBall, palette);
        FlcWriter writer(64, 40, 14);
        for (int t = 0; t < animationFrames; ++t) {
            Bytes frame = samples::noise(64 * 40, 20 + t);
            for (uint8_t& v : frame)
                v &= 63;
            frames.push_back(frame);
            writer.addFrame(frame, samples::rampPalette(t));
        }
        animationFile = writer.finish();
    }

    void writeAnimation() const { fixture::writeFile("minitun.flc", animationFile); }

    // The frame of a pass after the given number of refreshes: the animation decoded that many
    // times (still all 0 before the first), then the balls.
    Bytes expectedFrame(uint32_t refreshes, const BallModel& model, bool animated) const
    {
        Bytes cells(64 * 40, 0);
        if (animated && refreshes > 0)
            cells = frames[(refreshes - 1) % animationFrames];
        FlcAnimation animation{};
        animation.pixels = cells.data();
        animation.width = 64;
        animation.height = 40;
        Bytes frame(screenSize);
        ballsDrawDots(frame.data(), sprites.data(), &animation);
        model.drawOnto(frame, bigBall);
        return frame;
    }

    // Runs the scene on the song and compares every shown frame with the model; returns the
    // refresh of the first wrong one, -1 when all are right.
    int64_t runAndCompare(const fixture::ScriptedSongKit::Script& song, int refreshesPerWait, bool animated,
                           uint32_t& shown)
    {
        BallModel model(nextBall);
        uint32_t modelRefresh = 0;
        Bytes lastDrawn(screenSize, 0);  // the cleared screen shows first
        int64_t firstWrong = -1;
        platform::VirtualOptions options;
        options.refreshesPerWait = refreshesPerWait;
        options.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* shownPalette) {
            ++shown;
            const bool right = std::equal(lastDrawn.begin(), lastDrawn.end(), pixels) &&
                               std::equal(palette.begin(), palette.end(), shownPalette);
            if (!right && firstWrong < 0)
                firstWrong = refresh;
            if (refresh == 1)
                shownAt1.assign(pixels, pixels + screenSize);
            // The pass that waits now drew at this refresh: ageing for the refreshes since the
            // last pass, then the row read now.
            for (; modelRefresh < refresh; ++modelRefresh)
                model.age();
            model.events(song(refresh).row);
            lastDrawn = expectedFrame(refresh, model, animated);
            if (refresh == 0)
                firstPassBalls = model.liveBalls();
        };
        fixture::ScriptedSongMachine machine(options, song);
        lastFrame -= 5;  // left behind by an earlier scene: not to be caught up here
        ballsPrepare();
        ballsRun();
        return firstWrong;
    }

    Bytes sheet = samples::noise(320 * 10, 17);
    Bytes sprites = Bytes(ballSpriteCount * ballSpriteBytes);
    Bytes bigBall = Bytes(bigBallBytes, 0);
    Palette palette = fixture::distinctPalette(9);
    std::vector<Bytes> frames;
    Bytes animationFile;
    int firstPassBalls = 0;
    Bytes shownAt1;
};

// Position 13 at three refreshes a row from row 0; in position 14 the song jumps from row 9 back
// to row 8, an event row, with only a quiet row between; position 15 at refresh 387 ends it.
fixture::ScriptedSongKit::Script jumpingSong()
{
    std::vector<SongStep> steps;
    fixture::addPattern(steps, 0, 13, 3);
    for (uint32_t row = 0; row < 10; ++row)
        steps.push_back({192 + 3 * row, {14, row}});
    steps.push_back({222, {14, 8}});
    for (uint32_t row = 10; row < 64; ++row)
        steps.push_back({225 + 3 * (row - 10), {14, row}});
    steps.push_back({387, {15, 0}});
    return fixture::songSteps(steps);
}

TEST_F(BallsRun, EveryFrameFollowsTheSongOnePassARefresh)
{
    writeAnimation();
    for (int i = 0; i < 7; ++i)
        randomNext();  // the scene seeds the generator itself
    uint32_t shown = 0;
    EXPECT_EQ(runAndCompare(jumpingSong(), 1, true, shown), -1);
    EXPECT_EQ(shown, 388u);  // refreshes 0..387: the pass that reads position 15 is the last
    // Row 0 on the first pass fires at once; nothing is decoded yet, so away from the two balls
    // (centres (48, 188) and (223, 65) from seed 1) every cell shows sprite 0.
    EXPECT_EQ(firstPassBalls, 2);
    ASSERT_EQ(shownAt1.size(), size_t{screenSize});
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(shownAt1[y * screenWidth + x], sprites[y % 5 * 5 + x % 5]) << y << " " << x;
    EXPECT_FALSE(ballsHoldsBuffers());
    EXPECT_EQ(colourRegisters(), palette);
}

TEST_F(BallsRun, SlowPassesCatchUpTheAnimationAndTheAgeingButSpawnOnce)
{
    writeAnimation();
    uint32_t shown = 0;
    EXPECT_EQ(runAndCompare(jumpingSong(), 3, true, shown), -1);
    EXPECT_EQ(shown, 130u);  // refreshes 0, 3, ..., 387
    EXPECT_FALSE(ballsHoldsBuffers());
}

TEST_F(BallsRun, WithoutTheAnimationEveryCellShowsSpriteZero)
{
    uint32_t shown = 0;
    EXPECT_EQ(runAndCompare(fixture::songSteps({{0, {13, 2}}, {20, {13, 4}}, {40, {15, 0}}}), 1, false, shown), -1);
    EXPECT_EQ(shown, 41u);
    EXPECT_FALSE(ballsHoldsBuffers());
}

TEST_F(BallsRun, AlreadyAtPositionFifteenClearsSetsThePaletteAndReturns)
{
    writeAnimation();
    std::fill_n(screen, screenSize, 0x55);
    // Balls left from before: the preparation frees them but keeps the record the next one takes.
    spawnBall(256);
    spawnBall(100);
    const int32_t next = nextBall;
    fixture::ScriptedSongMachine machine({}, fixture::songSteps({{0, {15, 0}}}));
    ballsPrepare();
    ballsRun();
    EXPECT_EQ(machine.refreshes(), 0u);
    EXPECT_TRUE(std::all_of(screen, screen + screenSize, [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(colourRegisters(), palette);
    EXPECT_FALSE(ballsHoldsBuffers());
    EXPECT_EQ(randomNext(), 16838);  // seeded with 1: its first value
    EXPECT_TRUE(std::none_of(std::begin(ballTable), std::end(ballTable), [](const Ball& b) { return b.active; }));
    EXPECT_EQ(nextBall, next);
}

TEST_F(BallsRun, EscEndsTheSceneAfterThePassAndReleasesEverything)
{
    writeAnimation();
    platform::VirtualOptions options;
    options.keys = {{30, 27}};
    fixture::ScriptedSongMachine machine(options, fixture::songSteps({{0, {13, 0}}, {1000, {15, 0}}}));
    ballsPrepare();
    ballsRun();
    EXPECT_EQ(escapeRequested, 1);
    EXPECT_EQ(machine.refreshes(), 30u);
    EXPECT_FALSE(ballsHoldsBuffers());
    EXPECT_EQ(colourRegisters(), palette);
}

}  // namespace
