// Fixtures for the scene and loading tests: pictures written into the current directory (a
// FixtureDirectory of the test's own), and a virtual machine whose song status follows a script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/display.h"
#include "platform/virtual/virtual_machine.h"

namespace fixture {

// Writes bytes as a file into the current directory.
void writeFile(const std::string& name, const std::vector<uint8_t>& bytes);
// Writes a 256-colour PCX picture into the current directory.
void writePcx(const std::string& name, int width, int height, const std::vector<uint8_t>& pixels,
              const Palette& palette);
// A palette that tells entries apart: entry i is (i mod 64, i / 4, 63 - i mod 64) plus seed.
Palette distinctPalette(uint8_t seed);

struct SongAt {
    uint32_t position;
    uint32_t row;
};

// The scripted song kit: the virtual kit, with the status given by refresh number.
class ScriptedSongKit : public platform::VirtualSoundKit {
public:
    using Script = std::function<SongAt(uint32_t refresh)>;
    ScriptedSongKit(const platform::VirtualMachine& machine, Script script);
    int status(Status& out) override;

private:
    const platform::VirtualMachine& machine_;
    Script script_;
};

// A virtual machine whose refresh timer runs frameTick from the start and whose song status
// follows a script; it becomes the machine in use, with the frame clock reset.
class ScriptedSongMachine : public platform::VirtualMachine {
public:
    ScriptedSongMachine(platform::VirtualOptions options, ScriptedSongKit::Script script);
    platform::SoundKit& soundKit() override { return kit_; }

private:
    ScriptedSongKit kit_;
};

// A song told as the refreshes at which it reaches each (position, row), in increasing order;
// before the first entry it stands at position 0, row 0.
struct SongStep {
    uint32_t refresh;
    SongAt at;
};
ScriptedSongKit::Script songSteps(std::vector<SongStep> steps);
// Options whose frame sink checks a run that shows frames[j - 1] after pass j, one pass every
// perWait refreshes: the first presentation (refresh 0) all firstValue, every one in palette.
struct FrameCheck {
    uint32_t shown = 0;       // presentations seen
    uint32_t firstWrong = 0;  // the first wrong one's refresh + 1; 0 while all are right
};
platform::VirtualOptions checkedFrames(int perWait, const std::vector<std::vector<uint8_t>>& frames,
                                       uint8_t firstValue, const Palette& palette, FrameCheck& check);
// Prepares and runs a scene on a song that stands at position from the start, with Esc pressed at
// refresh escAt (0: never); returns the refreshes the run waited for.
uint32_t runAtPosition(void (*prepare)(), void (*run)(), uint32_t position, uint32_t escAt = 0);
// Steps for one whole pattern at a position: row r from first + r * rowRefreshes on.
void addPattern(std::vector<SongStep>& steps, uint32_t first, uint32_t position, uint32_t rowRefreshes);

}  // namespace fixture
