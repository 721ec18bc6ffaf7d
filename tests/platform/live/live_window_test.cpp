// The live back end's window, under Xvfb: what it shows is the frame buffer through the palette.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <png.h>
#include <thread>
#include <vector>

#include "fixtures/fixture_directory.h"
#include "start_kit.h"
#include "safety/gentle.h"
#include "platform/live/live_machine.h"
#include "platform/live/picture_scaler.h"
#include "files/png_writer.h"

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

Image readPng(const std::string& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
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

// Both ways of presenting; the window's own choice under Xvfb (Mesa's llvmpipe) is the surface.
TEST(LiveWindow, ScreenshotsShowTheFrameThroughThePaletteWhicheverWayItPresents)
{
    struct Case {
        const char* forced;
        const char* presentation;
    } cases[] = {{"", "surface"}, {"renderer", "renderer"}, {"surface", "surface"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forced);
        setenv("VELK_PRESENT", c.forced, 1);
        FixtureDirectory directory;  // the screenshots land here
        std::vector<uint8_t> pixels, palette;
        testPattern(pixels, palette);

        platform::LiveMachine machine;
        machine.graphicsMode(true);
        EXPECT_STREQ(machine.presentation(), c.presentation);
        machine.present(pixels.data(), palette.data());
        const auto paths = machine.saveScreenshot();
        ASSERT_EQ(paths.size(), 2u);

        const Image raw = readPng(paths[0]);
        ASSERT_EQ(raw.width, 320);
        ASSERT_EQ(raw.height, 200);
        for (int i = 0; i < 320 * 200; ++i)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(raw.rgb[3 * i + k], safety::widen(palette[3 * pixels[i] + k])) << i;

        // The enlargement is the window's picture: 4:3, every block's middle in the block's colour.
        const Image shown = readPng(paths[1]);
        ASSERT_GT(shown.width, 320);
        EXPECT_NEAR(shown.width * 3, shown.height * 4, 4);
        for (int by = 0; by < 25; ++by)
            for (int bx = 0; bx < 40; ++bx) {
                const int sx = (bx * 8 + 4) * shown.width / 320;
                const int sy = (by * 8 + 4) * shown.height / 200;
                const uint8_t index = pixels[(by * 8 + 4) * 320 + bx * 8 + 4];
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(shown.rgb[3 * (sy * shown.width + sx) + k], safety::widen(palette[3 * index + k]))
                        << "block " << bx << "," << by;
            }
        machine.graphicsMode(false);
    }
    unsetenv("VELK_PRESENT");
}

// With --gentle, both ways of presenting show the gentle view's picture, given every picture
// presented at the show clock's time (here, with no clock running, all at its start): a
// whole-picture strobe as it is until near its fourth flash in a second, then evened out (the
// surface redraws lines it would skip).
TEST(LiveWindow, GentleShowsTheGentleViewsPictureWhicheverWayItPresents)
{
    for (const char* forced : {"renderer", "surface"}) {
        SCOPED_TRACE(forced);
        setenv("VELK_PRESENT", forced, 1);
        FixtureDirectory directory;
        std::vector<uint8_t> pixels(320 * 200), palette(768, 0);
        palette[3] = palette[4] = palette[5] = 63;  // entry 1 white
        platform::LiveMachine machine({false, 640, 480, true});
        machine.graphicsMode(true);
        safety::GentleView expected;
        int held = 0;
        for (int r = 0; r < 40; ++r) {
            std::fill(pixels.begin(), pixels.end(), r * 20 / 70 % 2 == 0 ? 1 : 0);
            std::vector<uint8_t> rgb(320 * 200 * 3);
            safety::expandRgb(pixels.data(), palette.data(), pixels.size(), rgb.data());
            held += expected.limit(rgb.data(), 0);
            machine.present(pixels.data(), palette.data());
            const auto paths = machine.saveScreenshot();
            ASSERT_EQ(paths.size(), 2u);
            const Image raw = readPng(paths[0]);
            const Image shown = readPng(paths[1]);
            ASSERT_EQ(raw.rgb, rgb) << "refresh " << r;
            const size_t middle = 3 * (shown.height / 2 * shown.width + shown.width / 2);
            ASSERT_EQ(shown.rgb[middle], rgb[3 * (100 * 320 + 160)]) << "refresh " << r;
        }
        EXPECT_GT(held, 0);
        machine.graphicsMode(false);
    }
    unsetenv("VELK_PRESENT");
}

// The size asked for, or the whole screen (Xvfb's 1024x768) with the pointer hidden. The window
// takes its size from the X server a moment after it opens: a few presents let it settle.
TEST(LiveWindow, TheWindowTakesTheSizeAndFullscreenAskedFor)
{
    struct Case {
        platform::LiveWindowOptions options;
        int width, height;
        int cursor;
    } cases[] = {
        {{false, 640, 480}, 640, 480, SDL_ENABLE},
        {{false, 800, 480}, 640, 480, SDL_ENABLE},
        {{true, 0, 0}, 1024, 768, SDL_DISABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        FixtureDirectory directory;
        std::vector<uint8_t> pixels, palette;
        testPattern(pixels, palette);
        platform::LiveMachine machine(c.options);
        machine.graphicsMode(true);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.cursor);
        Image shown;
        for (int attempt = 0; attempt < 50 && (shown.width != c.width || shown.height != c.height); ++attempt) {
            pixels[0] ^= 1;
            machine.present(pixels.data(), palette.data());
            const auto paths = machine.saveScreenshot();
            ASSERT_EQ(paths.size(), 2u);
            shown = readPng(paths[1]);
            SDL_Delay(20);
        }
        EXPECT_EQ(shown.width, c.width);
        EXPECT_EQ(shown.height, c.height);
        machine.graphicsMode(false);
    }
}

std::atomic<uint32_t> refreshes{0};
void countRefresh() { refreshes.fetch_add(1); }

void press(SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// Pause or P holds the clock while the show plays; keys pressed meanwhile never reach the show;
// the same key again lets the clock go on; Esc ends the pause and reaches the show.
TEST(LiveWindow, PauseHoldsTheClockKeepsKeysFromTheShowAndEscStillEndsIt)
{
    for (const SDL_Keycode key : {SDLK_PAUSE, SDLK_p}) {
        SCOPED_TRACE(key);
        FixtureDirectory directory;
        platform::LiveMachine machine;
        machine.graphicsMode(true);
        platform::SoundKit& kit = machine.soundKit();
        ASSERT_TRUE(startKit(kit, "dummy", true, countRefresh));
        machine.waitRefresh(refreshes, refreshes.load());

        press(key);
        press(SDLK_a);
        EXPECT_FALSE(machine.keyWaiting());
        EXPECT_TRUE(machine.paused());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a refresh on its way lands
        const uint32_t held = refreshes.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(refreshes.load(), held);

        press(key);
        machine.waitRefresh(refreshes, held);
        EXPECT_FALSE(machine.paused());
        EXPECT_FALSE(machine.keyWaiting());

        press(key);
        EXPECT_FALSE(machine.keyWaiting());
        EXPECT_TRUE(machine.paused());
        press(SDLK_ESCAPE);
        ASSERT_TRUE(machine.keyWaiting());
        EXPECT_EQ(machine.readKey(), 27);
        EXPECT_FALSE(machine.paused());
        machine.waitRefresh(refreshes, refreshes.load());
        kit.close();
        machine.graphicsMode(false);
    }
}

TEST(LiveWindow, PictureKeepsFourToThreeInAnyWindow)
{
    struct Case {
        int w, h;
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
