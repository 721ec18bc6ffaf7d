// The sound set-up dialogue: a full-screen text menu on the terminal that chooses the output,
// the mixing rate and the interpolation. Up and Down pick a line, Left and Right change it,
// Enter confirms, Esc cancels.
#pragma once

#include <string>
#include <vector>

#include "platform/live/audio_outputs.h"

namespace platform {

// The menu without the terminal: keys in, lines out.
class SetupMenu {
public:
    enum class Key { up, down, left, right, enter, escape, other };
    enum class State { open, confirmed, cancelled };

    // note: a line under the keys (why the set-up came), none when empty.
    SetupMenu(const std::vector<AudioOutput>& outputs, const SoundSettings& settings, std::string note = {});

    State press(Key key);
    State state() const { return state_; }
    const SoundSettings& settings() const { return settings_; }
    // The screen, one string per line, the chosen line marked.
    std::vector<std::string> lines() const;

private:
    void change(int step);

    const std::vector<AudioOutput>& outputs_;
    SoundSettings settings_;
    std::string note_;
    int line_ = 0;
    State state_ = State::open;
};

// Shows the menu on the terminal and leaves the terminal as it found it, also when the process
// ends by a signal or by exit. True when confirmed (settings then holds the choice). When
// standard input or output is not a terminal nobody can answer: the settings stand as detected,
// a note goes to standard error, and the result is true.
bool runSetupDialogue(const std::vector<AudioOutput>& outputs, SoundSettings& settings, const std::string& note = {});

}  // namespace platform
