/*
 * Follows the loading screen picture by picture, using a machine that records what is presented.
 * The fixture writes small stand-alone pictures and sets the graphics mode; a test then calls
 * loadingScreenBegin, prepareScenes and loadingScreenEnd in that order and compares the recorded
 * shots with screens built by hand. Those screens hold the picture in two halves and a growing row
 * of dots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/display.h"
#include "driver/loading.h"
#include "driver/scene_table.h"
#include "fixtures/fixture_song.h"
#include "platform/virtual/virtual_machine.h"
#include "scenes/scene_fixture.h"

namespace {

// Row 95, column 80 of a 320-pixel-wide screen. The picture's 6400 bytes are copied in one stretch
// from there, so its rows wrap at the screen edge and end before offset 36880, ahead of the first
// dot at 37020.
constexpr int pictureOffset = 30480;
constexpr int halfBytes = 3200;
constexpr int firstDot = 37020;

// Keeps every picture the loading screen presents, with its palette.
class RecordingMachine : public platform::VirtualMachine {
public:
    // Pixels and palette are copied because the buffers behind the pointers go on changing after
    // the call.
    void present(const uint8_t* pixels, const uint8_t* palette) override
    {
        VirtualMachine::present(pixels, palette);
        shots.push_back({std::vector<uint8_t>(pixels, pixels + screenSize), Palette{}});
        std::copy_n(palette, 768, shots.back().palette.begin());
    }
    struct Shot {
        std::vector<uint8_t> pixels;
        Palette palette;
    };
    std::vector<Shot> shots;
};

class LoadingScreen : public ::testing::Test {
protected:
    FixtureDirectory directory;  // first: the fixtures are written into it

    void SetUp() override
    {
        // Values run from 2 to 251 and then start over, so a band shifted by a few bytes does not
        // compare equal.
        for (int i = 0; i < 6400; ++i)
            loader[i] = static_cast<uint8_t>(2 + i % 250);  // neither 0 nor the dots' 1
        std::vector<uint8_t> band(loader.begin(), loader.end());
        band.resize(320 * 20);
        fixture::writePcx("loader.pcx", 320, 20, band, fixture::distinctPalette(5));
        fixture::writePcx("smokir.pcx", 320, 200, std::vector<uint8_t>(screenSize, 9), smokePalette);
        platform::useMachine(machine);
        // Needs the machine in place, and loads the default palette that greenDefault builds on.
        setVideoMode(0x13);
    }

    // The screen with the first halves of the picture drawn and the first dots lit.
    std::vector<uint8_t> expectedScreen(int halves, int dots) const
    {
        std::vector<uint8_t> s(screenSize, 0);
        std::copy_n(loader.begin(), halfBytes * halves, s.begin() + pictureOffset);
        // Dots are single pixels three apart: 37020, 37023, 37026 and so on.
        for (int k = 0; k < dots; ++k)
            s[firstDot + 3 * k] = 1;
        return s;
    }

    // The default palette with entry 1, the dots' colour, turned green.
    Palette greenDefault() const
    {
        Palette p = defaultPalette;
        p[3] = 10;
        p[4] = 63;
        p[5] = 10;
        return p;
    }

    std::vector<uint8_t> loader = std::vector<uint8_t>(6400);
    Palette smokePalette = fixture::distinctPalette(17);
    RecordingMachine machine;
};

TEST_F(LoadingScreen, HalvesDotsAndTheFirstScenesPaletteStepByStep)
{
    loadingScreenBegin();
    ASSERT_EQ(machine.shots.size(), 1u);
    EXPECT_EQ(machine.shots[0].pixels, expectedScreen(1, 0));
    EXPECT_EQ(machine.shots[0].palette, greenDefault());

    prepareScenes();
    const int dotted = static_cast<int>(scenePreparations.size());
    // Caps the row at nine dots, the last at offset 37044.
    ASSERT_LE(dotted, 9);
    // The second half, one picture per dotted preparation, one after the first scene's.
    ASSERT_EQ(machine.shots.size(), static_cast<size_t>(dotted + 3));
    // Shot 0 came from loadingScreenBegin. Shot 1 adds the second half with no dot, shot 1 + k has
    // k dots, and the last one, dotted + 2, belongs to the first scene.
    for (int k = 0; k <= dotted; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(machine.shots[1 + k].pixels, expectedScreen(2, k));
        EXPECT_EQ(machine.shots[1 + k].palette, greenDefault());  // no preparation touches the colours
    }
    // The first scene's preparation lights no dot but loads its palette.
    EXPECT_EQ(machine.shots.back().pixels, expectedScreen(2, dotted));
    EXPECT_EQ(machine.shots.back().palette, smokePalette);
    EXPECT_EQ(colourRegisters(), smokePalette);

    loadingScreenEnd();
    // Looks at the screen memory itself, since the clearing is not checked through a recorded
    // shot.
    for (int i = 0; i < screenSize; ++i)
        ASSERT_EQ(screen[i], 0) << i;
}

TEST_F(LoadingScreen, MissingPictureShowsAnEmptyBand)
{
    // SetUp has already written the file, so it is taken away again before loading begins.
    std::remove("loader.pcx");
    loadingScreenBegin();
    prepareScenes();
    // The dots must still appear, one per entry of scenePreparations, on an otherwise black
    // screen.
    EXPECT_EQ(machine.shots.back().pixels, [&] {
        std::vector<uint8_t> s(screenSize, 0);
        for (size_t k = 0; k < scenePreparations.size(); ++k)
            s[firstDot + 3 * k] = 1;
        return s;
    }());
    loadingScreenEnd();
}

}  // namespace
