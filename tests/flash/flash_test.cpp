// The flash analysis and the gentle view on small made-up sequences: strobes over the whole
// picture, over a fifth of it, in saturated red, flashes that build over several refreshes, a
// slow fade, and a fine pattern that only shifts; then each rule of the counting on a case of
// its own, at the step where it would slip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "analysis.h"
#include "files/png_writer.h"
#include "report.h"
#include "safety/gentle.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int refreshes = 3 * 70;

using Colour = std::array<uint8_t, 3>;
constexpr Colour black{0, 0, 0};
constexpr Colour white{255, 255, 255};
constexpr Colour red{255, 0, 0};
constexpr Colour grey{128, 128, 128};  // about the luminance of the saturated red

// A frame's colour at each pixel.
using Painter = std::function<Colour(int x, int y, int refresh)>;

std::vector<uint8_t> frame(const Painter& paint, int refresh)
{
    std::vector<uint8_t> rgb(width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = paint(x, y, refresh);
            std::copy(c.begin(), c.end(), rgb.begin() + 3 * (y * width + x));
        }
    return rgb;
}

// On for half of each period: hertz times a second at 70 refreshes a second.
bool strobeOn(int refresh, int hertz) { return refresh * hertz * 2 / 70 % 2 == 0; }

Painter strobe(int hertz, Colour on, Colour off, std::function<bool(int, int)> where)
{
    return [=](int x, int y, int refresh) { return where(x, y) && strobeOn(refresh, hertz) ? on : off; };
}

// A number of the 4x4 block of a pixel, scattered.
uint32_t blockHash(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x / 4) * 73856093u ^ static_cast<uint32_t>(y / 4) * 19349663u;
    h ^= h >> 13;
    return h * 0x5bd1e995u >> 16;
}

// A 5 Hz strobe (14 refreshes a period) whose every rise and fall takes steps refreshes: each 4x4
// block of pixels switches at a refresh of its own within them, as a dissolve does.
Painter buildingStrobe(int steps)
{
    return [=](int x, int y, int refresh) {
        const int phase = refresh % 14;
        const int order = static_cast<int>(blockHash(x, y) % static_cast<unsigned>(steps));
        const bool on = phase < 7 ? phase >= order : phase - 7 < order;
        return on ? white : black;
    };
}

bool everywhere(int, int) { return true; }
// A sixth of the picture spread out: one 4x4 block in six, scattered (in no regular pattern).
bool aSixthOfTheBlocks(int x, int y) { return blockHash(x, y) % 6 == 0; }
bool oneBlock(int x, int y) { return x < 143 && y < 90; }  // a fifth of the picture in one piece

flash::Analysis analyse(const Painter& paint, bool gentle = false, int* changedFrames = nullptr, int count = refreshes)
{
    flash::Analysis analysis;
    safety::GentleView view;
    for (int r = 0; r < count; ++r) {
        std::vector<uint8_t> rgb = frame(paint, r);
        if (gentle && view.limit(rgb.data()) && changedFrames)
            ++*changedFrames;
        analysis.add(rgb.data(), 1);
    }
    return analysis;
}

int failing(const flash::Analysis& analysis)
{
    int n = 0;
    for (const flash::RefreshReport& r : analysis.refreshes())
        n += r.fails();
    return n;
}

int most(const flash::Analysis& analysis, int flash::RefreshReport::* kind)
{
    int n = 0;
    for (const flash::RefreshReport& r : analysis.refreshes())
        n = std::max(n, r.*kind);
    return n;
}

struct Sequence {
    const char* name;
    Painter paint;
    bool generalFails;
    bool redFails;
    bool pattern;
};

// Named in test lists by its name, not its bytes.
void PrintTo(const Sequence& s, std::ostream* out) { *out << s.name; }

class Sequences : public testing::TestWithParam<Sequence> {};

// The rule as the analysis applies it, and the gentle view keeping every one of them within it
// and free of the pattern.
TEST_P(Sequences, AnalysedAndMadeGentle)
{
    const Sequence& s = GetParam();
    const flash::Analysis normal = analyse(s.paint);
    EXPECT_EQ(most(normal, &flash::RefreshReport::general) > safety::transitionLimit, s.generalFails);
    EXPECT_EQ(most(normal, &flash::RefreshReport::red) > safety::transitionLimit, s.redFails);
    EXPECT_EQ(normal.patterns().size(), s.pattern ? 1u : 0u);

    int changed = 0;
    const flash::Analysis gentle = analyse(s.paint, true, &changed);
    EXPECT_EQ(failing(gentle), 0);
    EXPECT_TRUE(gentle.patterns().empty());
    // Shown as it is where nothing fails: all along, or up to the refresh that would fail.
    if (!s.generalFails && !s.redFails && !s.pattern) {
        EXPECT_EQ(changed, 0);
    } else {
        EXPECT_GT(changed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flash, Sequences,
    testing::Values(Sequence{"Strobe10HzWhole", strobe(10, white, black, everywhere), true, false, false},
                    Sequence{"Strobe2HzWhole", strobe(2, white, black, everywhere), false, false, false},
                    Sequence{"Strobe10HzOnASixthSpread", strobe(10, white, black, aSixthOfTheBlocks), false, false, false},
                    // A fifth of the picture in one piece fills whole 10-degree fields.
                    Sequence{"Strobe10HzOnAFifthInOnePiece", strobe(10, white, black, oneBlock), true, false, false},
                    Sequence{"SaturatedRed5HzAgainstGrey", strobe(5, red, grey, everywhere), false, true, false},
                    // Either side of saturation, r/(r+g+b) of 0.8 on linear components (0.82 and 0.78).
                    Sequence{"OrangeJustSaturated5Hz", strobe(5, {255, 130, 0}, black, everywhere), true, true, false},
                    Sequence{"OrangeJustUnsaturated5Hz", strobe(5, {255, 145, 0}, black, everywhere), true, false, false},
                    Sequence{"BuildingOver2Refreshes", buildingStrobe(2), true, false, false},
                    Sequence{"BuildingOver5Refreshes", buildingStrobe(5), true, false, false},
                    // A swing of 0.5 in luminance over two seconds, up and back: one transition each way.
                    Sequence{"SlowFade",
                             [](int, int, int r) {
                                 const uint8_t v = static_cast<uint8_t>(r < 140 ? r * 188 / 140 : 188 - (r - 140) * 188 / 140);
                                 return Colour{v, v, v};
                             },
                             false, false, false},
                    Sequence{"FineCheckerboardShifting",
                             [](int x, int y, int r) { return (x + y + r) % 2 ? white : black; }, false, false, true}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// A flash counts as a flash however many refreshes its rise and fall take: a 5 Hz strobe makes
// ten transitions a second whether each takes 1, 2, 3 or 5 refreshes.
TEST(FlashCounting, FlashesThatBuildOverRefreshesCountAlike)
{
    for (int steps : {1, 2, 3, 5}) {
        const flash::Analysis analysis = analyse(buildingStrobe(steps));
        EXPECT_EQ(most(analysis, &flash::RefreshReport::general), 10) << steps << " refreshes";
        EXPECT_GT(failing(analysis), 0) << steps << " refreshes";
    }
}

// The whole picture high, switched between low and high at the given refreshes; the rise from
// black to high at the start is a second before any of them, and out of the counts read from
// refresh 70 on.
flash::Analysis switches(const std::vector<int>& at, Colour low, Colour high, int count)
{
    return analyse(
        [&](int, int, int r) {
            const int n = static_cast<int>(std::upper_bound(at.begin(), at.end(), r) - at.begin());
            return n % 2 ? low : high;
        },
        false, nullptr, count);
}

int mostAfterTheStart(const flash::Analysis& analysis, int flash::RefreshReport::* kind)
{
    int n = 0;
    for (const flash::RefreshReport& r : analysis.refreshes())
        if (r.refresh >= 70)
            n = std::max(n, r.*kind);
    return n;
}

// Ten switches six refreshes apart, from refresh 80.
std::vector<int> tenSwitches()
{
    std::vector<int> at;
    for (int i = 0; i < 10; ++i)
        at.push_back(80 + 6 * i);
    return at;
}

// The second is 70 refreshes: seven transitions 69 refreshes from the first to the last fail,
// 70 apart they do not.
TEST(FlashCounting, TheSecondIsSeventyRefreshes)
{
    for (const int span : {69, 70}) {
        const std::vector<int> at{10, 21, 32, 43, 54, 65, 10 + span};
        const flash::Analysis a = analyse(
            [&](int, int, int r) { return (std::upper_bound(at.begin(), at.end(), r) - at.begin()) % 2 ? white : black; },
            false, nullptr, 100);
        EXPECT_EQ(most(a, &flash::RefreshReport::general), span == 69 ? 7 : 6) << span;
        EXPECT_EQ(failing(a) > 0, span == 69) << span;
    }
}

double srgbLinear(int v)
{
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A move of 0.1 in luminance counts and one just under it does not (0.1 of 65535 is 6553.5:
// 6554 counts, 6553 not); luminance follows the sRGB curve (greys that differ by 0.1 in it but
// not under a plain gamma of 2.2 count).
TEST(FlashCounting, AMoveOfATenthInSrgbLuminanceCounts)
{
    const std::vector<int> at = tenSwitches();
    EXPECT_EQ(safety::luminanceStep, 6554);
    // Colours whose luminances are exactly that far apart: a grey, and a grey with a touch of blue.
    for (const int apart : {6554, 6553}) {
        Colour lo{}, hi{};
        bool found = false;
        for (int a = 40; a < 120 && !found; ++a)
            for (int b = a + 1; b < 200 && !found; ++b)
                for (int blue = 0; blue < 256 && !found; ++blue) {
                    lo = {static_cast<uint8_t>(a), static_cast<uint8_t>(a), static_cast<uint8_t>(a)};
                    hi = {static_cast<uint8_t>(b), static_cast<uint8_t>(b), static_cast<uint8_t>(blue)};
                    found = safety::luminanceOf(hi.data()) - safety::luminanceOf(lo.data()) == apart;
                }
        ASSERT_TRUE(found) << apart;
        const flash::Analysis analysis = switches(at, lo, hi, 160);
        EXPECT_EQ(mostAfterTheStart(analysis, &flash::RefreshReport::general), apart == 6554 ? 10 : 0) << apart;
    }
    // Greys a tenth apart by the sRGB curve but not under a plain gamma of 2.2.
    int a = 0;
    int b = 0;
    for (a = 1; a < 255 && b == 0; ++a)
        for (int c = a + 1; c < 256 && b == 0; ++c)
            if (srgbLinear(c) - srgbLinear(a) >= 0.1002 && std::pow(c / 255.0, 2.2) - std::pow(a / 255.0, 2.2) < 0.0998)
                b = c;
    ASSERT_GT(b, 0);
    --a;
    const uint8_t lo = static_cast<uint8_t>(a);
    const uint8_t hi = static_cast<uint8_t>(b);
    EXPECT_EQ(mostAfterTheStart(switches(at, {lo, lo, lo}, {hi, hi, hi}, 160), &flash::RefreshReport::general), 10) << a << " " << b;
}

// The darker end of a general transition lies below 0.8: between white and a grey of 0.8 or
// more nothing counts.
TEST(FlashCounting, TheDarkerEndLiesBelowEightTenths)
{
    int g = 0;
    while (srgbLinear(g) < 0.8)
        ++g;
    const std::vector<int> at = tenSwitches();
    const uint8_t bright = static_cast<uint8_t>(g);
    const uint8_t below = static_cast<uint8_t>(g - 1);
    EXPECT_EQ(mostAfterTheStart(switches(at, {bright, bright, bright}, white, 160), &flash::RefreshReport::general), 0);
    EXPECT_EQ(mostAfterTheStart(switches(at, {below, below, below}, white, 160), &flash::RefreshReport::general), 10);
}

// The field is a third of the picture each way, 107x67, counted in 4x4 blocks: a strobe over
// just more than a quarter of a field's blocks fails, one over a quarter exactly does not.
TEST(FlashCounting, MoreThanAQuarterOfAFieldFlashes)
{
    safety::FlashCounter counter(width, height);
    EXPECT_EQ(counter.fieldWidth(), 107);
    EXPECT_EQ(counter.fieldHeight(), 67);
    // Every field holds 26x16 whole blocks, a quarter 104: 15x7 blocks are more, 13x8 are a quarter.
    for (const auto& [across, down] : {std::pair{15, 7}, std::pair{13, 8}}) {
        const int w = 4 * across, h = 4 * down;  // clang 14 captures no structured binding
        const flash::Analysis a = analyse(strobe(10, white, black, [=](int x, int y) { return x < w && y < h; }));
        EXPECT_EQ(failing(a) > 0, across * down > 104) << across << "x" << down << " blocks";
    }
}

// Red transitions are counted apart from luminance: a swing of the red measure by 25 of 320,
// a luminance move of under 0.02, fails as red; one of 19 does not.
TEST(FlashCounting, RedSwingsCountApartFromLuminance)
{
    auto redOf = [](double measure) {
        // Pure red: the measure is 320 times its linear component above the dark red.
        int v = 0;
        while (srgbLinear(v) * 320 < measure)
            ++v;
        return static_cast<uint8_t>(v);
    };
    const std::vector<int> at = tenSwitches();
    for (const double swing : {25.0, 19.0}) {
        const uint8_t lo = redOf(200);
        const uint8_t hi = redOf(200 + swing + 0.5);
        const flash::Analysis a = switches(at, {lo, 0, 0}, {hi, 0, 0}, 160);
        EXPECT_EQ(mostAfterTheStart(a, &flash::RefreshReport::red), swing > 20 ? 10 : 0) << swing;
        EXPECT_EQ(mostAfterTheStart(a, &flash::RefreshReport::general), 0) << swing;
    }
}

// Extended flashing: four transitions a second (2 Hz) fail once such seconds fill more than
// four of the last five, three a second never do.
TEST(FlashCounting, ExtendedFlashingFailsAfterFourOfFiveSeconds)
{
    const int count = 7 * 70;
    const flash::Analysis four = analyse(strobe(2, white, black, everywhere), false, nullptr, count);
    const std::vector<flash::Analysis::Range> failed = four.failing();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_TRUE(failed[0].extended);
    EXPECT_EQ(most(four, &flash::RefreshReport::general), 4);
    // The first second with four transitions ends at the fourth (refresh 53); 281 such refreshes
    // later the share is more than 280 of 350.
    EXPECT_EQ(failed[0].first, 53u + 280u);
    int gentleChanged = 0;
    EXPECT_EQ(failing(analyse(strobe(2, white, black, everywhere), true, &gentleChanged, count)), 0);
    EXPECT_GT(gentleChanged, 0);
    // 1.5 Hz as a period of 46 and 47 refreshes: three transitions a second at most.
    const flash::Analysis three = analyse([](int, int, int r) { return r * 3 / 70 % 2 ? white : black; }, false,
                                          nullptr, count);
    EXPECT_EQ(most(three, &flash::RefreshReport::general), 3);
    EXPECT_EQ(failing(three), 0);
}

// The gentle view shows a failing strobe as it is up to the refresh whose transition would be the
// fifth within a second (two before the limit), and as it is again once the weights have faded
// after the strobe stops.
TEST(GentleView, ShowsAStrobeAsItIsUntilNearTheLimitAndAfter)
{
    const Painter flashing = strobe(10, white, black, everywhere);
    const Painter paint = [&](int x, int y, int r) { return r < 140 ? flashing(x, y, r) : grey; };
    const flash::Analysis normal = analyse(paint);
    uint32_t firstFailing = 0;
    while (normal.refreshes()[firstFailing].general < safety::transitionLimit - 1)
        ++firstFailing;
    safety::GentleView view;
    for (int r = 0; r < refreshes; ++r) {
        const std::vector<uint8_t> in = frame(paint, r);
        std::vector<uint8_t> out = in;
        const bool changed = view.limit(out.data());
        EXPECT_EQ(changed, out != in) << "refresh " << r;
        // Half a second to fade, a third of a second for the means to hold only grey.
        if (static_cast<uint32_t>(r) < firstFailing || r >= 140 + 35 + 24) {
            ASSERT_EQ(out, in) << "refresh " << r;
        }
    }
}

// A strobe on the left half beside a ramp scrolling through the right half (which moves but does
// not flash): beyond the fields over the limit the pixels are the show's; the weight fades across
// the edge over a cell's width, never by a jump; no colour shown is brighter than the show showed
// there in the last third of a second (mixes of its colours, or them darkened toward black).
TEST(GentleView, EasesWithSmoothWeightsAndTheScenesColours)
{
    const Painter flashing = strobe(10, white, {0, 0, 128}, [](int x, int) { return x < 160; });
    const Painter paint = [&](int x, int y, int r) {
        const uint8_t ramp = static_cast<uint8_t>((x + 2 * r) % 64 * 2);
        return x < 160 ? flashing(x, y, r) : Colour{ramp, ramp, ramp};
    };
    safety::GentleView view;
    std::vector<std::vector<uint8_t>> shown;
    for (int r = 0; r < refreshes; ++r) {
        shown.push_back(frame(paint, r));
        std::vector<uint8_t> out = shown.back();
        view.limit(out.data());
        for (int x = 0; x < width; ++x) {
            const size_t at = 3 * static_cast<size_t>(100 * width + x);
            for (int c = 0; c < 3; ++c) {
                int high = 0;
                for (size_t back = 0; back < std::min<size_t>(24, shown.size()); ++back)
                    high = std::max<int>(high, shown[shown.size() - 1 - back][at + c]);
                ASSERT_LE(out[at + c], high + 1) << r << " " << x;
            }
            // Fields over the limit hold more than a quarter of strobe, so reach to 80 columns
            // past it; their cells' weights blend out over a cell and a half beyond.
            if (x >= 160 + 80 + 24) {
                ASSERT_EQ(out[at + 0], shown.back()[at + 0]) << r << " " << x;
            }
            // Within the strobe's even colour, the weight's edge spreads over a cell: no
            // neighbour differs by a quarter of the swing.
            if (x > 0 && x < 160) {
                ASSERT_LT(std::abs(out[at] - out[at - 3]), 255 / 4) << r << " " << x;
            }
        }
    }
}

// The gentle view counts in seconds of time: a 10 Hz strobe shown on a display of 144 Hz, each
// picture at its display refresh's time, keeps the rule counted at that rate.
TEST(GentleView, HoldsAtADisplaysRate)
{
    for (const bool gentle : {false, true}) {
        safety::GentleView view;
        safety::FlashCounter counter(width, height);
        int worst = 0;
        for (int d = 0; d < 3 * 144; ++d) {
            const int64_t t = d * safety::microsecondsPerSecond / 144;
            const int showRefresh = static_cast<int>(t * 70 / safety::microsecondsPerSecond);
            std::vector<uint8_t> rgb = frame(strobe(10, white, black, everywhere), showRefresh);
            if (gentle)
                view.limit(rgb.data(), t);
            counter.look(rgb.data());
            worst = std::max(worst, counter.take(t).transitions[safety::generalFlash]);
        }
        EXPECT_EQ(worst <= safety::transitionLimit, gentle) << worst;
    }
}

std::vector<std::vector<std::string>> csvRows(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        for (std::string cell; std::getline(cellsOf, cell, ',');)
            cells.push_back(cell);
        if (!line.empty() && line.back() == ',')
            cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

// Every column of the CSV by its values: a saturated red strobe at 5 Hz against grey.
TEST(FlashReport, CsvColumnsByValue)
{
    const flash::Analysis a = analyse(strobe(5, red, grey, everywhere));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("flash-csv-" + std::to_string(getpid()) + ".csv")).string();
    ASSERT_TRUE(flash::writeCsv(path, a));
    const auto rows = csvRows(path);
    std::filesystem::remove(path);
    ASSERT_EQ(rows.size(), static_cast<size_t>(refreshes + 1));
    EXPECT_EQ(rows[0], (std::vector<std::string>{"refresh", "time", "scene", "general_transitions", "red_transitions",
                                                 "general_flashes", "red_flashes", "largest_field_share", "result",
                                                 "pattern"}));
    for (size_t i = 1; i < rows.size(); ++i) {
        const flash::RefreshReport& r = a.refreshes()[i - 1];
        ASSERT_EQ(rows[i].size(), 10u) << i;
        EXPECT_EQ(rows[i][0], std::to_string(i - 1));
        EXPECT_EQ(std::stod(rows[i][1]), std::round((i - 1) / 70.0 * 1000) / 1000) << i;
        EXPECT_EQ(rows[i][2], "1");
        EXPECT_EQ(rows[i][3], std::to_string(r.general));
        EXPECT_EQ(rows[i][4], std::to_string(r.red));
        EXPECT_EQ(std::stod(rows[i][5]), r.general / 2.0);
        EXPECT_EQ(std::stod(rows[i][6]), r.red / 2.0);
        EXPECT_NEAR(std::stod(rows[i][7]), r.share, 0.0005);
        EXPECT_EQ(rows[i][8], r.fails() ? "fail" : "pass");
        EXPECT_EQ(rows[i][9], "");
    }
    // Red flashes at 5 Hz: ten red transitions in the second ending at refresh 69 and after;
    // general ones none once the rise from black at the start is over a second old (the grey is
    // about as light as the red).
    EXPECT_EQ(rows[1 + 69][4], "10");
    EXPECT_EQ(rows[1 + 69][3], "1");
    EXPECT_EQ(rows[1 + 70][3], "0");
    EXPECT_EQ(rows[1 + 69][8], "fail");
    EXPECT_EQ(rows[1 + 20][8], "pass");
}

// A list of PNG files is a frame source like any other, red as red: a red strobe read back from
// PNG frames fails as red.
TEST(FlashAnalysis, ReadsPngFrames)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("flash-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const Painter paint = strobe(5, red, grey, everywhere);
    flash::Analysis direct;
    flash::Analysis fromFiles;
    for (int r = 0; r < 80; ++r) {
        const std::vector<uint8_t> rgb = frame(paint, r);
        const std::string path = (dir / ("frame-" + std::to_string(r) + ".png")).string();
        ASSERT_TRUE(files::writeRgbPng(path, width, height, rgb.data()));
        int w = 0;
        int h = 0;
        std::vector<uint8_t> read;
        ASSERT_TRUE(flash::readPngRgb(path, w, h, read));
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        direct.add(rgb.data());
        fromFiles.add(read.data());
    }
    std::filesystem::remove_all(dir);
    ASSERT_EQ(fromFiles.failing().size(), 1u);
    EXPECT_EQ(fromFiles.failing()[0].first, direct.failing()[0].first);
    EXPECT_EQ(fromFiles.failing()[0].red, 10);
    int w = 0;
    int h = 0;
    std::vector<uint8_t> read;
    EXPECT_FALSE(flash::readPngRgb((dir / "missing.png").string(), w, h, read));
}

// A PNG whose header claims more than the largest picture read is refused before its buffer is
// made: a 1x1 file with its header's size (and checksum) rewritten.
TEST(PngFrames, AHeaderLargerThanAnyPictureIsRefusedBeforeAllocating)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("png-size-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "claim.png").string();
    const uint8_t pixel[3] = {1, 2, 3};
    for (const uint32_t side : {1000u, flash::maxPngSide + 1, 65535u}) {
        SCOPED_TRACE(side);
        ASSERT_TRUE(files::writeRgbPng(path, 1, 1, pixel));
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        uint8_t ihdr[17];  // "IHDR" and its 13 bytes, at 12 after the signature and the length
        file.seekg(12);
        file.read(reinterpret_cast<char*>(ihdr), sizeof ihdr);
        for (int i = 0; i < 4; ++i)
            ihdr[4 + i] = ihdr[8 + i] = static_cast<uint8_t>(side >> (24 - 8 * i));
        const uLong crc = crc32(0, ihdr, sizeof ihdr);
        const uint8_t crcBytes[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                                     static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
        file.seekp(12);
        file.write(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
        file.write(reinterpret_cast<const char*>(crcBytes), 4);
        file.close();
        int w = 0;
        int h = 0;
        std::vector<uint8_t> read;
        // Within the limit the header passes and the missing rows fail the read; past it the size does.
        EXPECT_FALSE(flash::readPngRgb(path, w, h, read));
        EXPECT_EQ(read.size(), side <= flash::maxPngSide ? size_t{side} * side * 3 : 0u);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
