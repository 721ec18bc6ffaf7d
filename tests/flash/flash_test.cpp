// The flash analysis and the gentle view on small made-up sequences: strobes over the whole
// picture, over a fifth of it, in saturated red, and a fine pattern that only shifts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <zlib.h>

#include "analysis.h"
#include "safety/gentle.h"
#include "files/png_writer.h"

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

bool everywhere(int, int) { return true; }
bool everyFifthColumn(int x, int) { return x % 5 == 0; }
bool oneBlock(int x, int y) { return x < 143 && y < 90; }  // a fifth of the picture in one piece

flash::Analysis analyse(const Painter& paint, bool gentle = false, int* changedFrames = nullptr)
{
    flash::Analysis analysis;
    safety::GentleView view;
    for (int r = 0; r < refreshes; ++r) {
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

// The rule as the analysis applies it, and the gentle view keeping every one of them within it.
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
    // Shown as it is where nothing fails: all along, or up to the refresh that would fail.
    if (!s.generalFails && !s.redFails) {
        EXPECT_EQ(changed, 0);
    } else {
        EXPECT_GT(changed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flash, Sequences,
    testing::Values(Sequence{"Strobe10HzWhole", strobe(10, white, black, everywhere), true, false, false},
                    Sequence{"Strobe2HzWhole", strobe(2, white, black, everywhere), false, false, false},
                    Sequence{"Strobe10HzOnAFifthSpread", strobe(10, white, black, everyFifthColumn), false, false, false},
                    // A fifth of the picture in one piece fills whole 10-degree fields.
                    Sequence{"Strobe10HzOnAFifthInOnePiece", strobe(10, white, black, oneBlock), true, false, false},
                    Sequence{"SaturatedRed5HzAgainstGrey", strobe(5, red, grey, everywhere), false, true, false},
                    // Either side of saturation, r/(r+g+b) of 0.8 on linear components (0.82 and 0.78).
                    Sequence{"OrangeJustSaturated5Hz", strobe(5, {255, 130, 0}, black, everywhere), true, true, false},
                    Sequence{"OrangeJustUnsaturated5Hz", strobe(5, {255, 145, 0}, black, everywhere), true, false, false},
                    Sequence{"FineCheckerboardShifting",
                             [](int x, int y, int r) { return (x + y + r) % 2 ? white : black; }, false, false, true}),
    [](const testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// The gentle view shows a failing strobe as it is up to the refresh that would fail.
TEST(GentleView, ShowsAStrobeAsItIsUntilItWouldFail)
{
    const Painter paint = strobe(10, white, black, everywhere);
    const flash::Analysis normal = analyse(paint);
    const uint32_t firstFailing = normal.failing().at(0).first;
    safety::GentleView view;
    for (int r = 0; r < refreshes; ++r) {
        const std::vector<uint8_t> in = frame(paint, r);
        std::vector<uint8_t> out = in;
        const bool changed = view.limit(out.data());
        EXPECT_EQ(changed, out != in) << "refresh " << r;
        if (static_cast<uint32_t>(r) < firstFailing) {
            ASSERT_EQ(out, in) << "refresh " << r;
        }
    }
}

// A list of PNG files is a frame source like any other.
TEST(FlashAnalysis, ReadsPngFrames)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("flash-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const Painter paint = strobe(10, white, black, everywhere);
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
