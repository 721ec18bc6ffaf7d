// The whole show with our data: where it flashes too often, and the gentle view keeping all of it
// within the rule while showing every other refresh as it is.
#include <gtest/gtest.h>

#include <vector>

#include "analysis.h"
#include "safety/colour.h"
#include "safety/gentle.h"
#include "regression/show_lists.h"

namespace {

struct ShowFlashes {
    flash::Analysis normal;
    flash::Analysis gentle;
    std::vector<uint32_t> changed;  // refreshes whose gentle picture differs
};

// One picture per refresh, as velk-render's outputs take them: the last presented in it.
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
            if (gentle != normal)
                out.changed.push_back(next);
        }
    };
    runShow(VELK_DATA_DIR, showList(1), [&](uint32_t refresh, int shownScene, uint8_t* pixels, uint8_t* palette) {
        takeUpTo(refresh);
        scene = shownScene;
        safety::expandRgb(pixels, palette, 320 * 200, normal.data());
        gentle = normal;
        view.limit(gentle.data());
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

TEST(ShowFlashes, FailWhereTheFireAndTheGridFlashAndNowhereGently)
{
    const ShowFlashes show = analyseShow();
    const std::vector<flash::Analysis::Range> failing = show.normal.failing();
    // The polar fire's end, where every song row is a beat that lights the whole picture: its
    // seconds fail on into the tunnel's first second.
    EXPECT_TRUE(within(5870, failing));
    EXPECT_TRUE(within(5950, failing));
    EXPECT_FALSE(within(5800, failing));
    EXPECT_FALSE(within(5990, failing));
    // The grid's first bright stretch reaches seven transitions of a field in a second; the
    // second (about refreshes 8559 to 8626) never more than six, three flashes: it passes.
    EXPECT_TRUE(within(8400, failing));
    for (uint32_t r = 8540; r <= 8640; ++r)
        EXPECT_FALSE(within(r, failing)) << "refresh " << r;
    for (const flash::Analysis::Range& r : failing)
        for (int scene : r.scenes)
            EXPECT_TRUE(scene == 5 || scene == 6 || scene == 8) << "scene " << scene;

    EXPECT_TRUE(show.gentle.failing().empty());
    ASSERT_FALSE(show.changed.empty());
    for (uint32_t r : show.changed)
        EXPECT_TRUE(within(r, failing)) << "the gentle picture differs at refresh " << r;
}

}  // namespace
