// The live back end's window, under Xvfb: what it shows is the frame buffer through the palette.
#include <gtest/gtest.h>

#include <cstdio>
#include <png.h>
#include <vector>

#include "fixtures/fixture_directory.h"
#include "platform/live/live_machine.h"
#include "platform/live/picture_scaler.h"
#include "platform/png_writer.h"

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Reads in two steps, header first and pixels second. A file that cannot be opened or is no PNG
// comes back with width 0 and no pixels, so callers check the size before they index rgb.
Image readPng(const std::string& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    // Set between the two steps: the first fills in the file's own format, and PNG_IMAGE_SIZE
    // below depends on this one. Three bytes a pixel and a row stride of 0 give rows without
    // padding, so pixel (x, y) starts at 3 * (y * width + x).
    png.format = PNG_FORMAT_RGB;
    image.width = png.width;
    image.height = png.height;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr))
        image.rgb.clear();
    return image;
}

// 8x8 blocks of one colour each, so that every block's middle is free of blending.
void testPattern(std::vector<uint8_t>& pixels, std::vector<uint8_t>& palette)
{
    pixels.resize(320 * 200);
    palette.resize(768);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            pixels[y * 320 + x] = static_cast<uint8_t>((x / 8 * 7 + y / 8 * 13) & 255);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = i & 63;
        palette[3 * i + 1] = (i * 3) & 63;
        palette[3 * i + 2] = (255 - i) & 63;
    }
}

TEST(LiveWindow, ScreenshotsShowTheFrameThroughThePalette)
{
    FixtureDirectory directory;  // the screenshots land here
    std::vector<uint8_t> pixels, palette;
    testPattern(pixels, palette);

    platform::LiveMachine machine;
    machine.graphicsMode(true);
    machine.present(pixels.data(), palette.data());
    const auto paths = machine.saveScreenshot();
    ASSERT_EQ(paths.size(), 2u);

    const Image raw = readPng(paths[0]);
    ASSERT_EQ(raw.width, 320);
    ASSERT_EQ(raw.height, 200);
    for (int i = 0; i < 320 * 200; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(raw.rgb[3 * i + k], platform::widen(palette[3 * pixels[i] + k])) << i;

    // The enlargement is the window's picture: 4:3, every block's middle in the block's colour.
    const Image shown = readPng(paths[1]);
    ASSERT_GT(shown.width, 320);
    // The tolerance of 4 is one pixel row: rounding the height by one moves this side by 4,
    // rounding the width by one moves the other by 3.
    EXPECT_NEAR(shown.width * 3, shown.height * 4, 4);
    for (int by = 0; by < 25; ++by)
        for (int bx = 0; bx < 40; ++bx) {
            // Scales the block's middle to the enlargement: at a width of 960, block 39 gives 316
            // * 960 / 320 = 948, well inside its columns 936 to 959.
            const int sx = (bx * 8 + 4) * shown.width / 320;
            const int sy = (by * 8 + 4) * shown.height / 200;
            const uint8_t index = pixels[(by * 8 + 4) * 320 + bx * 8 + 4];
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(shown.rgb[3 * (sy * shown.width + sx) + k], platform::widen(palette[3 * index + k]))
                    << "block " << bx << "," << by;
        }
    machine.graphicsMode(false);
}

TEST(LiveWindow, PictureKeepsFourToThreeInAnyWindow)
{
    struct Case {
        int w, h;
        // The tighter side sets the size and the rest is split evenly: 1080 high allows 1440 wide,
        // leaving 240 on either side. Fractions round down: 321 wide gives 240 high, and the one
        // spare row stays at the bottom.
        platform::PictureRect expected;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {800, 1000, {0, 200, 800, 600}},
        {321, 241, {0, 0, 321, 240}},
    };
    for (const Case& c : cases) {
        const platform::PictureRect r = platform::pictureRect(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
    }
}

}  // namespace
