#include "platform/display_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "safety/colour.h"
#include "safety/flash_count.h"
#include "safety/gentle.h"

using platform::DisplayPacer;
using platform::Motion;

namespace {

constexpr int pixels = 320 * 200;

// Relative luminance, on the flash rule's scale, of an 8-bit grey.
int greyLuminance(uint8_t v)
{
    const double c = v / 255.0;
    return static_cast<int>(std::lround((c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4)) * 65535));
}

// A grey's transitions as the rule counts them: a move of the step away from the last extreme,
// the darker end below 0.8, however many pictures it takes. Returns +1 or -1 for one, else 0.
struct Turns {
    int low = -1, high = -1, dir = 0;
    int next(int v)
    {
        if (low < 0)
            low = high = v;
        if (dir >= 0 && v > high)
            high = v;
        if (dir <= 0 && v < low)
            low = v;
        if (dir >= 0 && high - v >= safety::luminanceStep && v < safety::luminanceDark && (dir > 0 || v == low)) {
            dir = -1;
            low = v;
            return -1;
        }
        if (dir <= 0 && v - low >= safety::luminanceStep && low < safety::luminanceDark && (dir < 0 || v == high)) {
            dir = 1;
            high = v;
            return 1;
        }
        return 0;
    }
};

// Five seconds of a whole-picture strobe, black and white ten times a second, on the show's clock
// (through the gentle view when asked), presented by the pacer on a display of hz: the most
// transitions within any span of window seconds of what the display showed, on its own clock.
// The picture is one grey all over, so its transitions are any one pixel's.
int strobeTransitions(double hz, Motion motion, bool gentle, double window = 1)
{
    std::vector<uint8_t> palette(768, 0);
    std::fill(palette.begin() + 3, palette.begin() + 6, 63);
    safety::GentleView view;
    Turns turns;
    std::vector<double> transitions;  // when, in seconds
    std::vector<uint8_t> shownRgb(pixels * 3);
    DisplayPacer pacer(motion, [&](const uint8_t* p, const uint8_t* pal, const uint8_t* rgb) {
        if (rgb)
            std::copy(rgb, rgb + pixels * 3, shownRgb.begin());
        else
            safety::expandRgb(p, pal, pixels, shownRgb.data());
    });
    pacer.setDisplay(hz, false);
    const auto start = DisplayPacer::Clock::now();
    auto at = [&](double seconds) { return start + std::chrono::duration_cast<DisplayPacer::Clock::duration>(std::chrono::duration<double>(seconds)); };
    std::vector<uint8_t> picture(pixels), rgb(pixels * 3);
    uint64_t vblank = 0;
    for (uint32_t refresh = 0; refresh < 350; ++refresh) {
        if (refresh > 0)
            pacer.ticked(refresh, at(refresh / 70.0));
        std::fill(picture.begin(), picture.end(), refresh * 20 / 70 % 2);
        safety::expandRgb(picture.data(), palette.data(), pixels, rgb.data());
        const bool eased = gentle && view.limit(rgb.data(), safety::refreshTime(refresh));
        pacer.picture(refresh, picture.data(), palette.data(), eased ? rgb.data() : nullptr);
        // The display refreshes until the next tick, a third of a display refresh out of phase.
        for (; (vblank + 1.0 / 3) / hz < (refresh + 1) / 70.0; ++vblank) {
            pacer.showAt(vblank, at((vblank + 1.0 / 3) / hz));
            if (turns.next(greyLuminance(shownRgb[0])) != 0)
                transitions.push_back(vblank / hz);
        }
    }
    size_t most = 0;
    for (size_t first = 0; first < transitions.size(); ++first) {
        size_t last = first;
        while (last < transitions.size() && transitions[last] < transitions[first] + window)
            ++last;
        most = std::max(most, last - first);
    }
    return static_cast<int>(most);
}

// The gentle view counts in seconds of the show's clock; what a display of another rate shows of its
// pictures (some held, some left out, two mixed) makes no flash they did not, but may show two of
// them up to one display refresh nearer together: the rule holds to within that.
TEST(DisplayPacer, GentleAndPacingTogetherKeepTheRuleToADisplayRefresh)
{
    for (Motion motion : {Motion::nearest, Motion::blend}) {
        for (double hz : {50.0, 60.0, 144.0}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, " << (motion == Motion::blend ? "blend" : "nearest"));
            EXPECT_GT(strobeTransitions(hz, motion, false), safety::transitionLimit) << "the strobe itself fails";
            EXPECT_LE(strobeTransitions(hz, motion, true, 1 - 1 / hz), safety::transitionLimit);
        }
    }
}

}  // namespace
