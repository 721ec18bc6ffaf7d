// The whole show, frame by frame, against the committed lists (see show_lists.h); and proof that
// a one-pixel or one-colour change to a listed frame fails the comparison with a message that
// names its scene and refresh.
#include <gtest/gtest.h>

#include <string>

#include "regression/show_lists.h"

namespace {

const std::string dataDir = VELK_DATA_DIR;
const std::string listDir = VELK_REGRESSION_DIR;

std::vector<std::string> committed(const ShowList& list)
{
    std::vector<std::string> lines = readList(listDir + "/" + list.file);
    if (lines.empty())
        ADD_FAILURE() << "cannot read tests/regression/" << list.file << "; write it with " << regenerateCommand;
    return lines;
}

class ShowRegression : public testing::TestWithParam<int> {};

TEST_P(ShowRegression, EveryListedFrameIsAsCommitted)
{
    const ShowList& list = showList(GetParam());
    const std::vector<std::string> expected = committed(list);
    const std::string failure = compareLists(list, expected, listLines(list, runShow(dataDir, list)));
    EXPECT_TRUE(failure.empty()) << failure;
}

INSTANTIATE_TEST_SUITE_P(Lists, ShowRegression, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) { return "List" + std::to_string(info.param); });

// A listed frame, its refresh and its line, taken from the committed list: the frame `offset`
// lines after the scene's first listed frame, or for a negative offset, -offset - 1 lines before
// its last.
struct Target {
    uint32_t refresh = 0;
    std::string line;
};

Target listedFrame(const std::vector<std::string>& lines, int scene, int offset)
{
    std::vector<size_t> ofScene;
    for (size_t i = 0; i < lines.size(); ++i) {
        unsigned refresh = 0, position = 0, row = 0;
        int s = 0;
        if (std::sscanf(lines[i].c_str(), "%u %u %u %d", &refresh, &position, &row, &s) == 4 && s == scene)
            ofScene.push_back(i);
    }
    const long n = offset >= 0 ? offset : static_cast<long>(ofScene.size()) + offset;
    if (n < 0 || n >= static_cast<long>(ofScene.size())) {
        ADD_FAILURE() << "scene " << scene << " has no listed frame " << offset;
        return {};
    }
    Target target;
    target.line = lines[ofScene[static_cast<size_t>(n)]];
    std::sscanf(target.line.c_str(), "%u", &target.refresh);
    return target;
}

struct Change {
    const char* name;
    int list;
    int scene;
    int offset;       // which of the scene's listed frames (see listedFrame)
    bool onPalette;   // one palette component instead of one pixel
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class RegressionCatches : public testing::TestWithParam<Change> {};

TEST_P(RegressionCatches, AChangeToOneListedFrame)
{
    const Change& change = GetParam();
    const ShowList& list = showList(change.list);
    const std::vector<std::string> expected = committed(list);
    const Target target = listedFrame(expected, change.scene, change.offset);
    ASSERT_FALSE(target.line.empty());
    // A kernel that got one pixel (or one colour register) of that frame wrong, and no other.
    int changed = 0;
    const FrameHook hook = [&](uint32_t refresh, int scene, uint8_t* pixels, uint8_t* palette) {
        if (refresh != target.refresh || scene != change.scene || changed++ > 0)
            return;
        if (change.onPalette)
            palette[3 * 200 + 1] ^= 1;
        else
            pixels[320 * 100 + 160] ^= 1;
    };
    const std::string failure = compareLists(list, expected, listLines(list, runShow(dataDir, list, hook)));
    ASSERT_EQ(changed, 1);
    const std::string where = "scene " + std::to_string(change.scene) + ", refresh " + std::to_string(target.refresh);
    EXPECT_NE(failure.find(where), std::string::npos) << failure;
    EXPECT_NE(failure.find("expected: " + target.line), std::string::npos) << failure;
}

INSTANTIATE_TEST_SUITE_P(Changes, RegressionCatches,
                         testing::Values(Change{"PixelInTheLens", 1, 4, 10, false},
                                         Change{"PaletteEntryInTheGridWithCatchUp", 2, 8, 5, true},
                                         Change{"PixelOfTheLastFrameAfterEsc", 3, 6, -1, false}),
                         [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(RegressionMessage, NamesTheListTheFrameAndBothLines)
{
    const std::vector<std::string> expected = {"# header", "0 0 0 0 0000000000000001", "70 1 2 3 0000000000000002"};
    std::vector<std::string> actual = expected;
    actual[2] = "70 1 2 3 00000000000000ff";
    const std::string failure = compareLists(showList(1), expected, actual);
    EXPECT_NE(failure.find("list 1"), std::string::npos) << failure;
    EXPECT_NE(failure.find("scene 3, refresh 70"), std::string::npos) << failure;
    EXPECT_NE(failure.find("line 3 of tests/regression/whole_show.txt"), std::string::npos) << failure;
    EXPECT_NE(failure.find("got:      70 1 2 3 00000000000000ff"), std::string::npos) << failure;
    EXPECT_EQ(compareLists(showList(1), expected, expected), "");
    // A list that ends early names the frame the other list still has.
    actual.pop_back();
    EXPECT_NE(compareLists(showList(1), expected, actual).find("(the list has ended)"), std::string::npos);
}

}  // namespace
