// The whole show with our data: where it flashes too often and where it shows striking stripes,
// by our analysis and by a second, simpler measure as broadcast analysers take it; and the gentle
// view passing both, showing the scenes it does not act on as they are.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "analysis.h"
#include "regression/show_lists.h"
#include "safety/colour.h"
#include "safety/gentle.h"

namespace {

// The mean relative luminance and the mean red measure of the whole picture and of each of its
// quarters, each swinging between turning points (0.1 with the darker end below 0.8; more than
// 20 of red), with no rule for the area; more than six transitions of one of them within 70
// refreshes fail. Its own sums in doubles, apart from the counting it checks.
class BroadcastMeasure {
public:
    BroadcastMeasure()
    {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            linear_[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
    }

    void add(const uint8_t* rgb)
    {
        std::array<double, 10> sums{};  // luminance then red, of the whole and the four quarters
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const uint8_t* p = rgb + 3 * (y * 320 + x);
                const double r = linear_[p[0]], g = linear_[p[1]], b = linear_[p[2]];
                const double luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
                const double red = r + g + b > 0 && r / (r + g + b) >= 0.8 ? (r - g - b) * 320 : 0.0;
                const int quarter = 1 + (y >= 100) * 2 + (x >= 160);
                sums[0] += luminance;
                sums[quarter] += luminance;
                sums[5] += red;
                sums[5 + quarter] += red;
            }
        int worst = 0;
        for (int m = 0; m < 10; ++m) {
            const double v = sums[m] / (m % 5 == 0 ? 64000.0 : 16000.0);
            Swing& s = swings_[m];
            if (refresh_ == 0)
                s = {v, v, 0, {}};
            s.low = std::min(s.low, v);
            s.high = std::max(s.high, v);
            const bool red = m >= 5;
            const double step = red ? 20.0 : 0.1;
            if (s.dir <= 0 && v - s.low >= step && (red || s.low < 0.8)) {
                s.dir = 1;
                s.high = v;
                s.times.push_back(refresh_);
            } else if (s.dir >= 0 && s.high - v >= step && (red || v < 0.8)) {
                s.dir = -1;
                s.low = v;
                s.times.push_back(refresh_);
            }
            int recent = 0;
            for (const uint32_t t : s.times)
                recent += t + 70 > refresh_;
            worst = std::max(worst, recent);
        }
        if (worst > 6)
            failing_.push_back(refresh_);
        ++refresh_;
    }
    const std::vector<uint32_t>& failing() const { return failing_; }

private:
    struct Swing {
        double low, high;
        int dir;
        std::vector<uint32_t> times;
    };
    double linear_[256];
    std::array<Swing, 10> swings_;
    std::vector<uint32_t> failing_;
    uint32_t refresh_ = 0;
};

struct ShowFlashes {
    flash::Analysis normal;
    flash::Analysis gentle;
    BroadcastMeasure normalBroadcast;
    BroadcastMeasure gentleBroadcast;
    std::vector<int> changedScenes;  // of the refreshes whose gentle picture differs
};

// One picture per refresh, as velk-render's outputs take them: the last presented in it, the
// gentle view given each at the refresh it is presented at.
ShowFlashes analyseShow()
{
    ShowFlashes out;
    safety::GentleView view;
    std::vector<uint8_t> normal(320 * 200 * 3);
    std::vector<uint8_t> gentle(normal.size());
    uint32_t next = 0;
    int scene = 0;
    auto takeUpTo = [&](uint32_t refresh) {
        for (; next < refresh; ++next) {
            out.normal.add(normal.data(), scene);
            out.gentle.add(gentle.data(), scene);
            out.normalBroadcast.add(normal.data());
            out.gentleBroadcast.add(gentle.data());
            if (gentle != normal && (out.changedScenes.empty() || out.changedScenes.back() != scene))
                out.changedScenes.push_back(scene);
        }
    };
    runShow(VELK_DATA_DIR, showList(1), [&](uint32_t refresh, int shownScene, uint8_t* pixels, uint8_t* palette) {
        takeUpTo(refresh);
        scene = shownScene;
        safety::expandRgb(pixels, palette, 320 * 200, normal.data());
        gentle = normal;
        view.limit(gentle.data(), safety::refreshTime(refresh));
    });
    takeUpTo(next + 1);
    return out;
}

bool within(uint32_t refresh, const std::vector<flash::Analysis::Range>& ranges)
{
    for (const flash::Analysis::Range& r : ranges)
        if (refresh >= r.first && refresh <= r.last)
            return true;
    return false;
}

bool has(const std::vector<uint32_t>& refreshes, uint32_t from, uint32_t to)
{
    for (const uint32_t r : refreshes)
        if (r >= from && r <= to)
            return true;
    return false;
}

TEST(ShowFlashes, FailWhereTheFireFlashesAndNowhereGently)
{
    const ShowFlashes show = analyseShow();
    const std::vector<flash::Analysis::Range> failing = show.normal.failing();
    // The polar fire's end, where every song row is a beat that lights the whole picture: about
    // eight flashes a second, red ones too, on into the tunnel's first second.
    EXPECT_TRUE(within(5870, failing));
    EXPECT_TRUE(within(5950, failing));
    int general = 0;
    int red = 0;
    for (const flash::RefreshReport& r : show.normal.refreshes())
        if (r.refresh >= 5860 && r.refresh <= 5980) {
            general = std::max(general, r.general);
            red = std::max(red, r.red);
        }
    EXPECT_GE(general, 14);
    EXPECT_GT(red, safety::transitionLimit);
    // The grid's bright stretch.
    EXPECT_TRUE(within(8400, failing));
    for (const flash::Analysis::Range& r : failing)
        for (int scene : r.scenes)
            EXPECT_TRUE(scene >= 5 && scene <= 9) << "scene " << scene;
    // The rings are a regular pattern all through their stretch.
    const std::vector<flash::Analysis::Range> patterns = show.normal.patterns();
    for (uint32_t r = 2190; r <= 2680; r += 10)
        EXPECT_TRUE(within(r, patterns)) << "refresh " << r;
    // The broadcast measure fails the fire's end too.
    EXPECT_TRUE(has(show.normalBroadcast.failing(), 5860, 5980));

    EXPECT_TRUE(show.gentle.failing().empty());
    EXPECT_TRUE(show.gentle.patterns().empty());
    EXPECT_TRUE(show.gentleBroadcast.failing().empty()) << show.gentleBroadcast.failing().size() << " failing, the first "
                                                        << show.gentleBroadcast.failing().front();
    // The gentle view acts in the scenes that flash or show stripes alone.
    ASSERT_FALSE(show.changedScenes.empty());
    for (const int scene : show.changedScenes)
        EXPECT_TRUE(scene == 3 || (scene >= 5 && scene <= 9)) << "the gentle picture differs in scene " << scene;
}

}  // namespace
