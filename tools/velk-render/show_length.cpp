#include "show_length.h"

#include <xmp.h>

#include "scenes/dissolve.h"

namespace {

// Where the show's last scene starts: the 3D animation ends at row 31 of this position
// (scenes/anim3d.cpp), the dissolve goes on from dissolveStartRow.
constexpr int showEndPosition = 22;
constexpr double refreshesPerMillisecond = 70.0 / 1000.0;

// The song time in milliseconds at which row endRow of position showEndPosition starts; negative
// when the song does not play that row.
double endRowTime(xmp_context context)
{
    if (xmp_set_position(context, showEndPosition) != showEndPosition)
        return -1;
    xmp_frame_info info;
    // A 64-row pattern of up to 32 ticks a row is over long before this.
    for (int tick = 0; tick < 64 * 32; ++tick) {
        if (xmp_play_frame(context) != 0)
            return -1;
        xmp_get_frame_info(context, &info);
        if (info.pos != showEndPosition || info.loop_count > 0)
            return -1;
        // libxmp's time is that of the end of the tick just played.
        if (info.row >= static_cast<int>(dissolveStartRow))
            return info.time - info.frame_time / 1000.0;
    }
    return -1;
}

}  // namespace

uint32_t estimateShowRefreshes(const std::string& songPath, int passCost)
{
    xmp_context context = xmp_create_context();
    if (!context)
        return 0;
    uint32_t refreshes = 0;
    // A low rate: only the timing matters here, not the samples.
    if (xmp_load_module(context, songPath.c_str()) == 0) {
        if (xmp_start_player(context, 8000, 0) == 0) {
            xmp_module_info module;
            xmp_get_module_info(context, &module);
            const double end = endRowTime(context);
            // The row is heard in the refresh after its first sample, seen by the wait loop's next
            // pass (half a pass late on average, when passes cost several refreshes), and every
            // pass of the dissolve waits once.
            if (end >= 0)
                refreshes = static_cast<uint32_t>(end * refreshesPerMillisecond) + 1 + (passCost - 1) / 2 +
                            (dissolvePasses + 1) * passCost;
            else if (module.num_sequences > 0)
                refreshes = static_cast<uint32_t>(module.seq_data[0].duration * refreshesPerMillisecond) + 1;
            xmp_end_player(context);
        }
        xmp_release_module(context);
    }
    xmp_free_context(context);
    return refreshes;
}
