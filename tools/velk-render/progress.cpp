/*
 * Keeps one status line redrawn in place on a terminal. update stores the newest figures and,
 * unless it drew a moment ago, has draw format them with line and overwrite the old text. note
 * uses the stored figures to put the status back under its message, and finish draws a last time
 * and switches the object off.
 */
#include "progress.h"

#include <algorithm>

namespace {

constexpr int barWidth = 30;
constexpr double refreshRate = 70;

}  // namespace

Progress::Progress(std::FILE* out, bool active, uint32_t expected) : out_(out), active_(active), expected_(expected) {}

std::string Progress::line(uint32_t refresh, uint32_t expected, int scene, double speed)
{
    // Beyond an estimate that fell short, the bar stays full and the count goes on.
    const uint32_t length = std::max(expected, refresh);
    std::string text;
    if (length > 0) {
        // Multiplied in 64 bits, as 30 * refresh passes 32 bits from about 143 million refreshes
        // on. refresh is at most length, so filled stays within 0..30: 35 of 70 gives 15.
        const int filled = static_cast<int>(static_cast<uint64_t>(barWidth) * refresh / length);
        text = "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "] ";
    }
    char figures[160];
    std::snprintf(figures, sizeof figures, "%u/%u refreshes  scene %d  %.0f refreshes/s (%.1fx)", refresh, length,
                  scene, speed, speed / refreshRate);
    return text + figures;
}

void Progress::draw(uint32_t refresh, int scene)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double speed = started_ && seconds > 0 ? (refresh - startRefresh_) / seconds : 0;
    // The carriage return goes back to the first column and the escape clears what follows the new
    // text, so a shorter line leaves no tail of a longer one.
    std::fprintf(out_, "\r%s\033[K", line(refresh, expected_, scene, speed).c_str());
    std::fflush(out_);
    shown_ = true;
}

void Progress::update(uint32_t refresh, int scene)
{
    refresh_ = refresh;
    scene_ = scene;
    if (!active_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        start_ = now;
        startRefresh_ = refresh;
    }
    if (shown_ && now - drawn_ < std::chrono::milliseconds(100))
        return;
    drawn_ = now;
    draw(refresh, scene);
}

void Progress::note(const std::string& line)
{
    if (active_ && shown_)
        std::fputs("\r\033[K", out_);
    std::fprintf(out_, "%s\n", line.c_str());
    if (active_ && shown_)
        draw(refresh_, scene_);
    std::fflush(out_);
}

void Progress::finish(uint32_t refresh)
{
    if (!active_)
        return;
    active_ = false;
    expected_ = refresh;  // the show's length is known now
    draw(refresh, scene_);
    std::fputc('\n', out_);
    std::fflush(out_);
}
