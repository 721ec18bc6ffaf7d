// Loading and playing a hostile module through the shared player: the kit's own checks before
// libxmp, then a few hundred milliseconds of mixing with row starts recorded.
#include <vector>

#include "fuzz_files.h"
#include "platform/sound/module_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeInput(".s3m", data, size);
    platform::ModulePlayer player;
    if (player.load(path.c_str()) != platform::kitOk || player.play(44100, platform::Interpolation::spline) != platform::kitOk)
        return 0;
    std::vector<int16_t> samples(2 * 630);
    for (int refresh = 0; refresh < 30; ++refresh) {
        player.mix(samples.data(), 630);
        player.heardRow(player.mixed());
    }
    return 0;
}
