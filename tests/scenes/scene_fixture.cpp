/*
 * Lets scene tests run against a virtual machine whose song position depends only on the refresh
 * count, which makes each run repeatable. A test writes its pictures to disk, describes the song
 * as steps, and constructs the machine before preparing and running the scene, since construction
 * puts it in use. Frames can be checked as they are presented, through a sink in the machine's
 * options.
 */
#include "scenes/scene_fixture.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "music/clock.h"
#include "pcx_writer.h"

namespace fixture {

void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    // Closing is checked too, because buffered bytes may reach the disk, and fail, only then.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + name);
}

void writePcx(const std::string& name, int width, int height, const std::vector<uint8_t>& pixels,
              const Palette& palette)
{
    writeFile(name, encodePcx(width, height, pixels, palette));
}

Palette distinctPalette(uint8_t seed)
{
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = static_cast<uint8_t>((i + seed) % 64);
        // Entries 64 apart share red and blue; green separates them, as 0 and 16 do for entries 0
        // and 64 with seed 0.
        p[3 * i + 1] = static_cast<uint8_t>((i / 4 + seed) % 64);
        p[3 * i + 2] = static_cast<uint8_t>((63 - i % 64 + seed) % 64);
    }
    return p;
}

ScriptedSongKit::ScriptedSongKit(const platform::VirtualMachine& machine, Script script)
    : machine_(machine), script_(std::move(script))
{
}

int ScriptedSongKit::status(Status& out)
{
    const SongAt at = script_(machine_.refreshes());
    out = {at.position, at.row};
    return 0;
}

ScriptedSongMachine::ScriptedSongMachine(platform::VirtualOptions options, ScriptedSongKit::Script script)
    : VirtualMachine(std::move(options)), kit_(*this, std::move(script))
{
    resetClock();
    platform::useMachine(*this);
    // The ticks come from the virtual machine's own kit; only the status is scripted.
    VirtualMachine::soundKit().startRefreshTimer(frameTick);
}

ScriptedSongKit::Script songSteps(std::vector<SongStep> steps)
{
    return [steps = std::move(steps)](uint32_t refresh) {
        SongAt at{0, 0};
        // The last matching step wins, so the steps must be in increasing order.
        for (const SongStep& step : steps)
            if (step.refresh <= refresh)
                at = step.at;
        return at;
    };
}

platform::VirtualOptions checkedFrames(int perWait, const std::vector<std::vector<uint8_t>>& frames,
                                       uint8_t firstValue, const Palette& palette, FrameCheck& check)
{
    platform::VirtualOptions options;
    options.refreshesPerWait = perWait;
    const auto n = static_cast<uint32_t>(perWait);
    // Frames, palette and check are held by reference and must outlive the machine using these
    // options.
    options.frameSink = [&frames, firstValue, &palette, &check, n](uint32_t refresh, const uint8_t* pixels,
                                                                    const uint8_t* shownPalette) {
        ++check.shown;
        // With three refreshes a wait, refresh 6 must show frames[1]; refresh 7 is wrong without a
        // lookup.
        const bool right = refresh == 0 ? std::all_of(pixels, pixels + screenSize, [&](uint8_t p) { return p == firstValue; })
                                        : refresh % n == 0 && std::equal(pixels, pixels + screenSize,
                                                                         frames.at(refresh / n - 1).begin());
        if ((!right || !std::equal(palette.begin(), palette.end(), shownPalette)) && !check.firstWrong)
            check.firstWrong = refresh + 1;
    };
    return options;
}

uint32_t runAtPosition(void (*prepare)(), void (*run)(), uint32_t position, uint32_t escAt)
{
    platform::VirtualOptions options;
    if (escAt)
        options.keys = {{escAt, 27}};
    ScriptedSongMachine machine(options, songSteps({{0, {position, 0}}}));
    prepare();
    run();
    return machine.refreshes();
}

void addPattern(std::vector<SongStep>& steps, uint32_t first, uint32_t position, uint32_t rowRefreshes)
{
    // Row 63 lasts until a later step, so a following pattern belongs at first + 64 *
    // rowRefreshes: 128 for 0 and 2.
    for (uint32_t row = 0; row < 64; ++row)
        steps.push_back({first + row * rowRefreshes, {position, row}});
}

}  // namespace fixture
