#include "platform/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using platform::DisplayPacing;
using platform::Motion;
using platform::PacedPicture;
using platform::pacedPicture;

namespace {

// A minute of display refreshes on every rate the window meets, the rates a VGA mode and NTSC give.
constexpr double displayRates[] = {50, 59.94, 60, 70.086, 75, 100, 120, 144, 165, 240};
constexpr uint64_t minute = 60;

uint64_t refreshesInAMinute(double hz) { return static_cast<uint64_t>(hz * minute); }

TEST(Pacing, NearestShowsTheRefreshDueAtEachDisplayRefresh)
{
    // Whole rates against exact arithmetic: k * 70 / hz, rounded down, also where it lands on a
    // boundary (60 Hz, k = 6: refresh 7, not 6).
    for (int hz : {50, 60, 75, 100, 120, 144, 165, 240}) {
        const DisplayPacing display{static_cast<double>(hz), Motion::nearest};
        for (uint64_t k = 0; k < refreshesInAMinute(hz); ++k) {
            const PacedPicture shown = display.at(k);
            ASSERT_EQ(shown.refresh, k * 70 / hz) << hz << " Hz, display refresh " << k;
            ASSERT_EQ(shown.next, shown.refresh);
            ASSERT_EQ(shown.weight, 0);
        }
    }
}

TEST(Pacing, HoldsAndSkipsAreAsEvenAsTheRatesAllow)
{
    for (double hz : displayRates) {
        const DisplayPacing display{hz, Motion::nearest};
        std::map<uint64_t, int> holds;  // how long each picture stayed, but the last
        uint32_t previous = display.at(0).refresh;
        uint64_t held = 1;
        uint64_t skipped = 0;
        const uint64_t count = refreshesInAMinute(hz);
        for (uint64_t k = 1; k < count; ++k) {
            const uint32_t r = display.at(k).refresh;
            ASSERT_GE(r, previous) << hz << " Hz: out of order at " << k;
            if (hz >= 70) {
                ASSERT_LE(r - previous, 1u) << hz << " Hz: a refresh skipped at " << k;
            } else {
                // Every display refresh a new picture: the fewest skipped, and never two in a row.
                ASSERT_GE(r - previous, 1u) << hz << " Hz: a picture held at " << k;
                ASSERT_LE(r - previous, 2u) << hz << " Hz: two skipped in a row at " << k;
            }
            if (r == previous) {
                ++held;
                continue;
            }
            ++holds[held];
            skipped += r - previous - 1;
            held = 1;
            previous = r;
        }
        const int low = static_cast<int>(std::floor(hz / 70));
        const int high = static_cast<int>(std::ceil(hz / 70));
        for (const auto& [length, times] : holds)
            EXPECT_TRUE(hz < 70 || length == uint64_t(low) || length == uint64_t(high)) << hz << " Hz: held " << length;
        // 70 - hz pictures a second never reach the display, as few as can be.
        const double shownSeconds = static_cast<double>(count) / hz;
        EXPECT_NEAR(static_cast<double>(skipped), std::max(0.0, (70 - hz) * shownSeconds), 1.0) << hz << " Hz";
    }
}

TEST(Pacing, BlendWeighsTheTwoRefreshesByTheTimeEachCovers)
{
    for (double hz : displayRates) {
        const DisplayPacing display{hz, Motion::blend};
        const double length = 70 / hz;
        double previousMiddle = -1;
        for (uint64_t k = 0; k < refreshesInAMinute(hz); ++k) {
            const PacedPicture shown = display.at(k);
            const double start = k * length;
            ASSERT_GE(shown.weight, 0);
            ASSERT_LE(shown.weight, 1);
            ASSERT_EQ(shown.next, shown.weight > 0 ? shown.refresh + 1 : shown.refresh) << hz << " Hz at " << k;
            if (hz >= 70) {
                // The later refresh's share is the part of the display refresh after it began.
                const double expected = std::max(0.0, start + length - (std::floor(start + 1e-9) + 1)) / length;
                ASSERT_NEAR(shown.weight, expected, 1e-9) << hz << " Hz at " << k;
                ASSERT_EQ(shown.refresh, static_cast<uint32_t>(std::floor(start + 1e-9)));
            }
            // Where the mix stands in time moves on with the display.
            const double middle = shown.refresh + shown.weight;
            ASSERT_GE(middle, previousMiddle) << hz << " Hz at " << k;
            previousMiddle = middle;
        }
    }
}

TEST(Pacing, SingleDisplayRefreshes)
{
    struct Case {
        double start, length;
        Motion motion;
        uint32_t refresh, next;
        double weight;
    };
    const Case cases[] = {
        {0, 70.0 / 60, Motion::nearest, 0, 0, 0},
        {70.0 / 60 * 6, 70.0 / 60, Motion::nearest, 7, 7, 0},  // a hair under 7 by rounding
        {-0.5, 70.0 / 144, Motion::nearest, 0, 0, 0},          // before the show's first refresh
        {2.25, 0.5, Motion::blend, 2, 2, 0},                   // inside one refresh: sharp
        {2.75, 0.5, Motion::blend, 2, 3, 0.5},
        {2.9, 0.5, Motion::blend, 2, 3, 0.8},
        {2.5, 0.5, Motion::blend, 2, 2, 0},                    // ends where the next begins
        {2.9, 1.4, Motion::blend, 3, 4, 0.3 / 1.3},            // 50 Hz over three: the two that cover most
        {2.9, 1.4, Motion::nearest, 2, 2, 0},
    };
    for (const Case& c : cases) {
        const PacedPicture shown = pacedPicture(c.start, c.length, c.motion);
        EXPECT_EQ(shown.refresh, c.refresh) << c.start << "+" << c.length;
        EXPECT_EQ(shown.next, c.next) << c.start << "+" << c.length;
        EXPECT_NEAR(shown.weight, c.weight, 1e-9) << c.start << "+" << c.length;
    }
}

TEST(Pacing, MotionNamesAndReportLines)
{
    Motion motion = Motion::blend;
    EXPECT_TRUE(platform::parseMotion("nearest", motion));
    EXPECT_EQ(motion, Motion::nearest);
    EXPECT_TRUE(platform::parseMotion("blend", motion));
    EXPECT_EQ(motion, Motion::blend);
    EXPECT_FALSE(platform::parseMotion("Blend", motion));
    EXPECT_FALSE(platform::parseMotion("", motion));
    EXPECT_STREQ(platform::pacingHeader, "vblank,time,refresh,next_refresh,weight\n");
    EXPECT_EQ(platform::pacingLine(7, 7 / 60.0, {8, 8, 0}), "7,0.116667,8,,0\n");
    EXPECT_EQ(platform::pacingLine(3, 3 / 144.0, {1, 2, 0.4583333}), "3,0.020833,1,2,0.4583\n");
}

// first and second (8-bit sRGB components) mixed in linear light.
std::vector<uint8_t> blend(const std::vector<uint8_t>& first, const std::vector<uint8_t>& second, double weight)
{
    std::vector<uint16_t> a(first.size()), b(second.size());
    platform::linearLight(first.data(), a.data(), a.size());
    platform::linearLight(second.data(), b.data(), b.size());
    std::vector<uint8_t> out(first.size());
    platform::blendLinear(a.data(), b.data(), weight, out.data(), out.size());
    return out;
}

TEST(Pacing, BlendMixesInLinearLight)
{
    // More than one block of the mix, and a part of one.
    std::vector<uint8_t> codes(700);
    for (size_t c = 0; c < codes.size(); ++c)
        codes[c] = static_cast<uint8_t>(c);
    // Two equal pictures, or a share of nothing or all: the picture itself, to the bit.
    for (double weight : {0.0, 0.3, 0.5, 1.0})
        ASSERT_EQ(blend(codes, codes, weight), codes) << weight;
    const std::vector<uint8_t> black(3, 0);
    const std::vector<uint8_t> white(3, 255);
    EXPECT_EQ(blend(black, white, 0.0), black);
    EXPECT_EQ(blend(black, white, 1.0), white);
    // Half the light of white is sRGB 188, not the 128 a mix of the codes would give.
    EXPECT_EQ(blend(black, white, 0.5), std::vector<uint8_t>(3, 188));
    EXPECT_EQ(blend(white, black, 0.25), std::vector<uint8_t>(3, 225));  // three quarters of the light
}

}  // namespace
