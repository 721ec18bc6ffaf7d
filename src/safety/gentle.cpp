#include "safety/gentle.h"

#include <algorithm>
#include <cstring>

namespace safety {

GentleView::GentleView(int width, int height)
    : counter_(width, height), cover_(width + 1), ease_(width),
      between_{std::vector<uint8_t>(static_cast<size_t>(width) * 3), std::vector<uint8_t>(static_cast<size_t>(width) * 3)},
      still_{std::vector<uint8_t>(width), std::vector<uint8_t>(width)}
{
}

namespace {

// part quarters of the way from one colour to the other, by component, rounded; in 16 bits, which
// the compiler blends eight components a vector in.
void blend(const uint8_t* __restrict from, const uint8_t* __restrict to, uint8_t* __restrict out, int count, int part)
{
    const uint16_t toPart = static_cast<uint16_t>(part);
    const uint16_t fromPart = static_cast<uint16_t>(4 - part);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint16_t>(from[i] * fromPart + to[i] * toPart + 2) >> 2);
}

}  // namespace

// Halfway, then a quarter of the way, from what the pixel showed toward the new colour; or
// nothing, which never makes a transition: for the pixels of row y from first to last that ease_
// marks, the counter asked about the whole stretch at once.
void GentleView::easeRow(uint8_t* rgb, int y, int first, int last)
{
    const int w = counter_.width();
    const int count = last - first + 1;
    const size_t start = static_cast<size_t>(y) * w + first;
    uint8_t* to = rgb + 3 * start;
    const uint8_t* from = counter_.seen() + 3 * start;
    for (int part : {2, 1}) {
        blend(from, to, between_[part - 1].data(), 3 * count, part);
        counter_.keepsStill(static_cast<int>(start), count, between_[part - 1].data(), still_[part - 1].data());
    }
    for (int i = 0; i < count; ++i)
        if (ease_[first + i])
            std::memcpy(to + 3 * i,
                        still_[1][i] ? &between_[1][3 * i] : still_[0][i] ? &between_[0][3 * i] : from + 3 * i, 3);
}

// The pixels of the fields over the limit that make a transition, row by row. The fields come
// from the top down, all of a height: each adds to the cover of its columns on its first row and
// takes it away after its last.
void GentleView::easeFields(uint8_t* rgb, const std::vector<FlashCounter::Rect>& over)
{
    const int w = counter_.width();
    std::fill(cover_.begin(), cover_.end(), 0);
    auto cover = [&](const FlashCounter::Rect& r, int by) {
        cover_[r.x] += by;
        cover_[r.x + r.w] -= by;
    };
    size_t starts = 0;
    size_t ends = 0;
    for (int y = 0; y < counter_.height(); ++y) {
        for (; starts < over.size() && over[starts].y <= y; ++starts)
            cover(over[starts], 1);
        for (; ends < starts && over[ends].y + over[ends].h <= y; ++ends)
            cover(over[ends], -1);
        if (starts == ends)
            continue;
        int first = w;
        int last = -1;
        int32_t fields = 0;
        for (int x = 0; x < w; ++x) {
            fields += cover_[x];
            ease_[x] = fields > 0 && counter_.moves(y * w + x);
            if (ease_[x]) {
                first = std::min(first, x);
                last = x;
            }
        }
        if (first <= last)
            easeRow(rgb, y, first, last);
    }
}

bool GentleView::limit(uint8_t* rgb, int64_t microseconds)
{
    bool changed = false;
    counter_.look(rgb);
    // Easing only takes transitions away; any field it tips over the limit in turn is eased in
    // the next round, until none is.
    for (std::vector<FlashCounter::Rect> over = counter_.overLimit(microseconds); !over.empty();
         over = counter_.overLimit(microseconds)) {
        easeFields(rgb, over);
        changed = true;
        counter_.look(rgb);
    }
    counter_.take(microseconds);
    return changed;
}

}  // namespace safety
