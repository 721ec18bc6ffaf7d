/*
 * Runs the sound set-up as a loop of drawing the menu, reading a key and applying it until the
 * menu is confirmed or cancelled. The menu edits its own copy of the settings and never touches
 * the terminal; runSetupDialogue takes and releases that around the loop and copies the settings
 * back.
 */
#include "platform/live/setup_dialogue.h"

#include <cstdio>
#include <utility>

#include "platform/live/setup_terminal.h"

namespace platform {

namespace {

// Indexed by the value of Interpolation, so the order here must follow the enumeration's.
const char* const interpolationNames[] = {"nearest", "linear", "spline"};
constexpr int lineCount = 3;
constexpr int rateCount = sizeof mixingRates / sizeof *mixingRates;

// C++ gives a remainder the sign of the dividend, so count is added before the second one:
// wrap(-1, 3) is (-1 + 3) % 3 = 2. count must not be 0.
int wrap(int value, int count) { return (value % count + count) % count; }

std::string rateText(int rate)
{
    // Adding 1000 and cutting off its leading 1 keeps the zeros of the last three digits: 22050
    // gives 50, then 1050, then "050", shown as 22,050 Hz.
    return std::to_string(rate / 1000) + "," + std::to_string(rate % 1000 + 1000).substr(1) + " Hz";
}

}  // namespace

// outputs is kept by reference and must outlive the menu.
SetupMenu::SetupMenu(const std::vector<AudioOutput>& outputs, const SoundSettings& settings, std::string note)
    : outputs_(outputs), settings_(settings), note_(std::move(note))
{
}

SetupMenu::State SetupMenu::press(Key key)
{
    if (state_ != State::open)
        return state_;
    switch (key) {
    case Key::up: line_ = wrap(line_ - 1, lineCount); break;
    case Key::down: line_ = wrap(line_ + 1, lineCount); break;
    case Key::left: change(-1); break;
    case Key::right: change(1); break;
    case Key::enter: state_ = State::confirmed; break;
    case Key::escape: state_ = State::cancelled; break;
    case Key::other: break;
    }
    return state_;
}

void SetupMenu::change(int step)
{
    // The line numbers here must match the order of names and values in lines().
    if (line_ == 0) {
        settings_.output = wrap(settings_.output + step, static_cast<int>(outputs_.size()));
    } else if (line_ == 1) {
        int index = 0;
        // A rate that is not in the table leaves index at rateCount; wrap still brings the stepped
        // index back into range.
        while (index < rateCount && mixingRates[index] != settings_.rate)
            ++index;
        settings_.rate = mixingRates[wrap(index + step, rateCount)];
    } else {
        settings_.interpolation = static_cast<Interpolation>(wrap(static_cast<int>(settings_.interpolation) + step, 3));
    }
}

std::vector<std::string> SetupMenu::lines() const
{
    const std::string values[lineCount] = {
        outputs_[settings_.output].label,
        rateText(settings_.rate),
        interpolationNames[static_cast<int>(settings_.interpolation)],
    };
    const char* const names[lineCount] = {"Output        ", "Mixing rate   ", "Interpolation "};
    std::vector<std::string> lines = {"", "  velk sound set-up", ""};
    for (int i = 0; i < lineCount; ++i)
        lines.push_back(std::string(i == line_ ? "  > " : "    ") + names[i] + "< " + values[i] + " >");
    lines.push_back("");
    lines.push_back("  Up/Down: choose a line   Left/Right: change it   Enter: start   Esc: quit");
    if (!note_.empty())
        lines.insert(lines.end(), {"", "  " + note_});
    return lines;
}

bool runSetupDialogue(const std::vector<AudioOutput>& outputs, SoundSettings& settings, const std::string& note)
{
    if (!takeTerminal()) {
        // takeTerminal can fail with its signal handlers already installed, so even a failed
        // attempt is released, before the message is printed.
        releaseTerminal();
        std::fprintf(stderr, "velk: no terminal for the sound set-up; playing through %s\n",
                     outputs[settings.output].label.c_str());
        return true;
    }
    SetupMenu menu(outputs, settings, note);
    while (menu.state() == SetupMenu::State::open) {
        drawMenu(menu.lines());
        menu.press(readMenuKey());
    }
    releaseTerminal();
    // Copied back after Esc too: the caller must go by the result.
    settings = menu.settings();
    return menu.state() == SetupMenu::State::confirmed;
}

}  // namespace platform
