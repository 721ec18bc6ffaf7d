/*
 * Drives the set-up menu with key presses alone, without a terminal. Each test builds a SetupMenu
 * from the same outputs and some starting settings, feeds it keys through press(), then checks the
 * state returned, the resulting settings or the lines of text.
 */
#include <gtest/gtest.h>

#include "platform/live/setup_dialogue.h"

namespace {

using platform::SetupMenu;
using Key = SetupMenu::Key;

// The order matters: settings().output is an index into this list, so the numbers expected below
// change if an entry moves.
const std::vector<platform::AudioOutput> outputs = {
    {"", "", "No sound"}, {"alsa", "", "alsa: default output"}, {"alsa", "hw:1", "alsa: hw:1"}};

TEST(SetupMenu, ArrowsChooseALineAndChangeItsValueRoundAndRound)
{
    platform::SoundSettings detected;
    detected.output = 1;
    // Both directions wrap: from output 1, two rights go 2, 0 and two lefts go 0, 2. Three downs
    // come back to the output line, and Key::other changes nothing. Two lefts from linear give
    // spline, as one right does, so the interpolations form a ring of three.
    struct Case {
        std::vector<Key> keys;
        int output;
        int rate;
        platform::Interpolation interpolation;
    } cases[] = {
        {{}, 1, 44100, platform::Interpolation::linear},
        {{Key::right}, 2, 44100, platform::Interpolation::linear},
        {{Key::right, Key::right}, 0, 44100, platform::Interpolation::linear},
        {{Key::left, Key::left}, 2, 44100, platform::Interpolation::linear},
        {{Key::down, Key::right}, 1, 48000, platform::Interpolation::linear},
        {{Key::down, Key::left}, 1, 22050, platform::Interpolation::linear},
        {{Key::up, Key::right}, 1, 44100, platform::Interpolation::spline},
        {{Key::down, Key::down, Key::left, Key::left}, 1, 44100, platform::Interpolation::spline},
        {{Key::down, Key::down, Key::down, Key::other, Key::right}, 2, 44100, platform::Interpolation::linear},
    };
    for (const Case& c : cases) {
        SetupMenu menu(outputs, detected);
        for (Key key : c.keys)
            EXPECT_EQ(menu.press(key), SetupMenu::State::open);
        EXPECT_EQ(menu.press(Key::enter), SetupMenu::State::confirmed);
        EXPECT_EQ(menu.settings().output, c.output);
        EXPECT_EQ(menu.settings().rate, c.rate);
        EXPECT_EQ(menu.settings().interpolation, c.interpolation);
    }
}

TEST(SetupMenu, EscCancelsAndNothingChangesAfterwards)
{
    SetupMenu menu(outputs, {});
    EXPECT_EQ(menu.press(Key::escape), SetupMenu::State::cancelled);
    EXPECT_EQ(menu.press(Key::enter), SetupMenu::State::cancelled);
}

TEST(SetupMenu, TheScreenShowsEveryChoiceAndMarksTheChosenLine)
{
    // The default settings choose output 0, hence "No sound" below.
    SetupMenu menu(outputs, {});
    menu.press(Key::down);
    const std::vector<std::string> lines = menu.lines();
    // Matches part of a line, so the leading spaces or the > in the text sought are what tell the
    // chosen line from the others.
    auto has = [&](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("    Output        < No sound >"));
    EXPECT_TRUE(has("  > Mixing rate   < 44,100 Hz >"));
    EXPECT_TRUE(has("    Interpolation < linear >"));
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
