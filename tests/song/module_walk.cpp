/*
 * Plays a module from memory through either library and folds its ticks into row starts, so that
 * the two lists can be compared directly. Both walks load the module, step until the song ends or
 * maxTicks is reached, and pass position and row to addTick. libxmp steps by ticks itself;
 * libopenmpt is read in blocks as long as one tick.
 */
#include "module_walk.h"

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <stdexcept>

namespace {

constexpr int rate = 44100;
// A tick lasts 2.5 / BPM seconds: 44,100 * 2.5 / 125 = 882.
constexpr int framesPerTick = 882;  // 44,100 Hz at 125 BPM

// Consecutive ticks of one (position, row) pair make one row start.
void addTick(std::vector<RowStart>& rows, int position, int row)
{
    // Only the last entry is compared: a row visited again later gets a new entry, but a row that
    // jumps straight to itself just lasts longer.
    if (rows.empty() || rows.back().position != position || rows.back().row != row)
        rows.push_back({position, row, 1});
    else
        ++rows.back().ticks;
}

void collectLog(const char* message, void* user)
{
    if (user)
        static_cast<std::vector<std::string>*>(user)->push_back(message);
}

}  // namespace

std::vector<RowStart> xmpWalk(const std::vector<uint8_t>& file, int maxTicks)
{
    xmp_context ctx = xmp_create_context();
    if (xmp_load_module_from_memory(ctx, file.data(), static_cast<long>(file.size())) != 0) {
        xmp_free_context(ctx);
        throw std::runtime_error("libxmp does not load the module");
    }
    xmp_start_player(ctx, rate, 0);
    std::vector<RowStart> rows;
    xmp_frame_info info{};
    for (int tick = 0; tick < maxTicks && xmp_play_frame(ctx) == 0; ++tick) {
        xmp_get_frame_info(ctx, &info);
        // Checked before addTick, so the first tick of the second pass is not listed.
        if (info.loop_count > 0)
            break;
        addTick(rows, info.pos, info.row);
    }
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
    return rows;
}

std::vector<RowStart> openmptWalk(const std::vector<uint8_t>& file, std::vector<std::string>* warnings, int maxTicks)
{
    openmpt_module* mod = openmpt_module_create_from_memory2(file.data(), file.size(), collectLog, warnings, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (!mod)
        throw std::runtime_error("libopenmpt does not load the module");
    // With "stop" the read returns 0 frames at the song's end, which ends the loop below.
    openmpt_module_ctl_set_text(mod, "play.at_end", "stop");
    std::vector<RowStart> rows;
    std::vector<int16_t> buffer(2 * framesPerTick);
    for (int tick = 0; tick < maxTicks; ++tick) {
        if (openmpt_module_read_interleaved_stereo(mod, rate, framesPerTick, buffer.data()) == 0)
            break;
        // At another tempo a block of 882 frames would not be one tick, and the counts would be
        // wrong.
        if (openmpt_module_get_current_tempo(mod) != 125)
            throw std::runtime_error("openmptWalk needs 125 BPM");
        addTick(rows, openmpt_module_get_current_order(mod), openmpt_module_get_current_row(mod));
    }
    openmpt_module_destroy(mod);
    return rows;
}
