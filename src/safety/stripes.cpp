#include "safety/stripes.h"

#include <algorithm>
#include <cstdlib>

#include "safety/flash_count.h"

namespace safety {

StripeFinder::StripeFinder(int width, int height)
    : width_(width), height_(height), cellsAcross_((width + lineStep - 1) / lineStep),
      cellsDown_((height + lineStep - 1) / lineStep), covered_(static_cast<size_t>(cellsAcross_) * cellsDown_)
{
}

void StripeFinder::mark(int x, int y) { covered_[(y / lineStep) * cellsAcross_ + x / lineStep] = 1; }

namespace {

// Whether a stripe's width goes on from the one two turns before (the same side, light or dark).
bool regular(int width, int before) { return 3 * std::abs(width - before) <= std::max(width, before); }

}  // namespace

// The line from (x, y) on by (dx, dy) for length pixels: marks the cells of its striped stretches.
void StripeFinder::followLine(int x, int y, int dx, int dy, int length, const uint16_t* luminance)
{
    turns_.clear();
    const uint16_t first = luminance[y * width_ + x];
    uint16_t low = first;
    uint16_t high = first;
    int dir = 0;
    for (int i = 1; i < length; ++i) {
        const uint16_t v = luminance[(y + i * dy) * width_ + x + i * dx];
        low = std::min(low, v);
        high = std::max(high, v);
        if (dir <= 0 && v - low >= luminanceStep && low < luminanceDark) {
            dir = 1;
            high = v;
            turns_.push_back(i);
        } else if (dir >= 0 && high - v >= luminanceStep && v < luminanceDark) {
            dir = -1;
            low = v;
            turns_.push_back(i);
        }
    }
    // Widths w[j] = turns[j + 1] - turns[j]; a run of regular widths p..q spans turns p..q + 1.
    const int widths = static_cast<int>(turns_.size()) - 1;
    auto flush = [&](int p, int q) {
        if (q - p + 2 < minTurns)
            return;
        for (int i = turns_[p]; i <= turns_[q + 1]; ++i)
            mark(x + i * dx, y + i * dy);
    };
    int p = 0;
    for (int j = 2; j < widths; ++j)
        if (!regular(turns_[j + 1] - turns_[j], turns_[j - 1] - turns_[j - 2])) {
            flush(p, j - 1);
            p = j - 1;
        }
    if (widths > 0)
        flush(p, widths - 1);
}

bool StripeFinder::striped(const uint16_t* luminance)
{
    std::fill(covered_.begin(), covered_.end(), 0);
    for (int y = 0; y < height_; y += lineStep)
        followLine(0, y, 1, 0, width_, luminance);
    for (int x = 0; x < width_; x += lineStep)
        followLine(x, 0, 0, 1, height_, luminance);
    // Down and to the right, then down and to the left, from every lineStep pixels of the top
    // and of the side they start from.
    for (int start = -(height_ - 1) / lineStep * lineStep; start < width_; start += lineStep) {
        const int x = std::max(start, 0);
        const int y = x - start;
        followLine(x, y, 1, 1, std::min(width_ - x, height_ - y), luminance);
    }
    for (int start = 0; start < width_ + height_ - 1; start += lineStep) {
        const int x = std::min(start, width_ - 1);
        const int y = start - x;
        followLine(x, y, -1, 1, std::min(x + 1, height_ - y), luminance);
    }
    const size_t cells = std::count(covered_.begin(), covered_.end(), 1);
    share_ = static_cast<double>(cells) / static_cast<double>(covered_.size());
    return 4 * cells > covered_.size();
}

}  // namespace safety
