/*
 * Checks the display functions against a virtual machine: what a mode change does to the frame and
 * the colour registers, how palette entries are stored, and what reaches the machine when the
 * screen is presented. The frame and the registers are shared global state, so tests that depend
 * on their content set the graphics mode or fill them first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "display/display.h"
#include "platform/virtual/virtual_machine.h"

namespace {

class DisplayTest : public ::testing::Test {
protected:
    // The machine is a member of the fixture, so each test gets a new one, which has to be made
    // current before a display call.
    void SetUp() override { platform::useMachine(machine); }
    platform::VirtualMachine machine;
};

TEST_F(DisplayTest, GraphicsModeClearsTheFrameAndLoadsTheDefaultPalette)
{
    // Dirty pixels and a changed entry 0 first, so that the zeros and defaults below can be
    // credited to the mode change.
    std::fill_n(screen, screenSize, 7);
    setPaletteEntry(0, 63, 63, 63);
    setVideoMode(0x13);
    EXPECT_TRUE(std::all_of(screen, screen + screenSize, [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(colourRegisters(), defaultPalette);
    EXPECT_TRUE(machine.inGraphicsMode());
    setVideoMode(3);
    EXPECT_FALSE(machine.inGraphicsMode());
}

TEST_F(DisplayTest, DefaultPaletteHasTheBiosLayout)
{
    struct Case {
        int index, red, green, blue;
    } cases[] = {
        {0, 0, 0, 0},     {1, 0, 0, 42},    {6, 42, 21, 0},  {15, 63, 63, 63}, {16, 0, 0, 0},
        {31, 63, 63, 63}, {32, 0, 0, 63},   {40, 63, 0, 0},  {104, 0, 0, 28}, {176, 0, 0, 16},
        {247, 11, 12, 16}, {248, 0, 0, 0}, {255, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(defaultPalette[3 * c.index], c.red);
        EXPECT_EQ(defaultPalette[3 * c.index + 1], c.green);
        EXPECT_EQ(defaultPalette[3 * c.index + 2], c.blue);
    }
}

TEST_F(DisplayTest, PaletteEntryKeepsTheLowSixBits)
{
    setVideoMode(0x13);
    setPaletteEntry(1, 10, 63, 10);
    // Values are masked, not clamped: 64 becomes 0, while 127 and 255 both become 63.
    setPaletteEntry(2, 64, 127, 255);
    const Palette& regs = colourRegisters();
    EXPECT_EQ(regs[3], 10);
    EXPECT_EQ(regs[4], 63);
    EXPECT_EQ(regs[5], 10);
    EXPECT_EQ(regs[6], 0);
    EXPECT_EQ(regs[7], 63);
    EXPECT_EQ(regs[8], 63);
    // Every other entry keeps its default.
    EXPECT_TRUE(std::equal(regs.begin() + 9, regs.end(), defaultPalette.begin() + 9));
}

TEST_F(DisplayTest, SetPaletteReplacesAllEntriesAndReachesTheDisplay)
{
    setVideoMode(0x13);
    Palette grey;
    grey.fill(33);
    setPalette(grey);
    EXPECT_EQ(colourRegisters(), grey);
    screen[5] = 200;
    // Starting at -1, which no byte can equal, makes the test fail if the sink is not called.
    int seenPixel = -1;
    int seenRed = -1;
    machine.options().frameSink = [&](uint32_t, const uint8_t* pixels, const uint8_t* palette) {
        seenPixel = pixels[5];
        // Three bytes per entry, so the red of colour 200 is byte 600.
        seenRed = palette[3 * 200];
    };
    presentScreen();
    EXPECT_EQ(seenPixel, 200);
    EXPECT_EQ(seenRed, 33);
}

}  // namespace
