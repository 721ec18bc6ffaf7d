#include "safety/flash_count.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <tuple>

namespace safety {

namespace {

// Fields start every block each way (and at the far edges): a field two pixels off one of them
// shares all but a thirtieth of its area.
constexpr int fieldStep = FlashCounter::block;

struct LinearTable {
    uint16_t v[256];
    LinearTable()
    {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            v[i] = static_cast<uint16_t>(std::lround(linear * 65535));
        }
    }
};
const LinearTable linear;

// Luminance of linear components: 0.2126, 0.7152, 0.0722.
inline uint16_t luminanceOfLinear(uint16_t r, uint16_t g, uint16_t b)
{
    return static_cast<uint16_t>((13933u * r + 46871u * g + 4732u * b + 32768u) >> 16);
}

// Red measure of linear components: r - g - b where saturated (r above 0, g + b at most a quarter
// of it), else 0; in 16 bits, g and b taken away in turn, never summed, so that many pixels share
// a vector register.
inline uint16_t redOfLinear(uint16_t r, uint16_t g, uint16_t b)
{
    const uint16_t quarter = r >> 2;
    const uint16_t saturated = (r != 0) & (g <= quarter) & (b <= static_cast<uint16_t>(quarter - g));
    return static_cast<uint16_t>((r - g - b) & -saturated);
}

// The measures of count pixels: their components through the table first, a chunk at a time, then
// the arithmetic on many pixels at once. Whether any has a red measure.
bool measurePixels(const uint8_t* rgb, uint16_t* __restrict light, uint16_t* __restrict red, int count)
{
    constexpr int chunk = 64;
    uint16_t r[chunk], g[chunk], b[chunk];
    uint16_t anyRed = 0;
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        const uint8_t* pixel = rgb + 3 * done;
        for (int i = 0; i < n; ++i, pixel += 3) {
            r[i] = linear.v[pixel[0]];
            g[i] = linear.v[pixel[1]];
            b[i] = linear.v[pixel[2]];
        }
        for (int i = 0; i < n; ++i) {
            light[done + i] = luminanceOfLinear(r[i], g[i], b[i]);
            red[done + i] = redOfLinear(r[i], g[i], b[i]);
            anyRed |= red[done + i];
        }
    }
    return anyRed != 0;
}

int fieldCount(int size, int fieldSize) { return (size - fieldSize + fieldStep - 1) / fieldStep + 1; }
int fieldStart(int i, int size, int fieldSize) { return std::min(i * fieldStep, size - fieldSize); }

}  // namespace

uint16_t luminanceOf(const uint8_t* rgb)
{
    return luminanceOfLinear(linear.v[rgb[0]], linear.v[rgb[1]], linear.v[rgb[2]]);
}

uint16_t redOf(const uint8_t* rgb) { return redOfLinear(linear.v[rgb[0]], linear.v[rgb[1]], linear.v[rgb[2]]); }

void luminances(const uint8_t* rgb, uint16_t* light, size_t count)
{
    constexpr int chunk = 1024;
    uint16_t red[chunk];
    for (size_t done = 0; done < count; done += chunk)
        measurePixels(rgb + 3 * done, light + done, red, static_cast<int>(std::min<size_t>(chunk, count - done)));
}

FlashCounter::FlashCounter(int width, int height)
    : width_(width), height_(height), fieldWidth_((width + 2) / 3), fieldHeight_((height + 2) / 3),
      fieldsAcross_(fieldCount(width, fieldWidth_)), fieldsDown_(fieldCount(height, fieldHeight_)),
      blocksAcross_(width / block), blocksDown_(height / block), seen_(static_cast<size_t>(width) * height * 3),
      light_(static_cast<size_t>(width) * height), red_(light_.size()), seenLight_(light_.size()),
      seenRed_(light_.size()), rowRed_(height), seenRowRed_(height), looked_(height), bandSums_(width),
      fieldValues_{std::vector<uint32_t>(static_cast<size_t>(width + 1) * (height + 1)),
                   std::vector<uint32_t>(static_cast<size_t>(width + 1) * (height + 1))},
      blockSums_(static_cast<size_t>(blocksAcross_ + 1) * (blocksDown_ + 1)),
      areaPart_(((uint64_t{1} << 32) + static_cast<uint64_t>(fieldWidth_) * fieldHeight_ - 1) /
                (static_cast<uint64_t>(fieldWidth_) * fieldHeight_)),
      fields_(static_cast<size_t>(fieldsAcross_) * fieldsDown_), latest_(2 * fields_.size(), INT64_MIN / 2),
      times_(2 * fields_.size() * timesKept)
{
    const size_t blocks = static_cast<size_t>(blocksAcross_) * blocksDown_;
    for (int kind : {generalFlash, redFlash}) {
        blocks_[kind].resize(blocks);
        keptBlocks_[kind].resize(blocks * picturesKept);  // black, as the screen before the first picture
        moves_[kind].resize(fields_.size());
    }
    for (size_t f = 0; f < fields_.size(); ++f) {
        fields_[f].x = static_cast<int16_t>(fieldStart(static_cast<int>(f % fieldsAcross_), width, fieldWidth_));
        fields_[f].y = static_cast<int16_t>(fieldStart(static_cast<int>(f / fieldsAcross_), height, fieldHeight_));
    }
}

void FlashCounter::look(const uint8_t* rgb)
{
    changedRows_.clear();
    const size_t rowBytes = 3 * static_cast<size_t>(width_);
    for (int y = 0; y < height_; ++y) {
        const size_t start = static_cast<size_t>(y) * width_;
        if (std::memcmp(rgb + 3 * start, seen_.data() + 3 * start, rowBytes) == 0) {
            // A row an earlier look changed (the gentle view tries pictures) gets its measures back.
            if (looked_[y]) {
                std::copy_n(seenLight_.begin() + start, width_, light_.begin() + start);
                std::copy_n(seenRed_.begin() + start, width_, red_.begin() + start);
                rowRed_[y] = seenRowRed_[y];
                looked_[y] = 0;
            }
            continue;
        }
        changedRows_.push_back(y);
        looked_[y] = 1;
        rowRed_[y] = measurePixels(rgb + 3 * start, light_.data() + start, red_.data() + start, width_);
    }
    lookedPicture_ = rgb;
    // The rows that did not change keep their red from the last picture looked at.
    redShown_ = std::find(rowRed_.begin(), rowRed_.end(), 1) != rowRed_.end();
    // Without a red measure in this picture or the last, the fields' red measures rest at nothing.
    stepped_[generalFlash] = changed();
    stepped_[redFlash] = changed() && (redShown_ || redBefore_);
    if (changed())
        measureBlocks();
    for (int kind : {generalFlash, redFlash}) {
        if (!stepped_[kind])
            continue;
        sumValues(kind);
        for (size_t f = 0; f < fields_.size(); ++f)
            moves_[kind][f] = meanMove(f, kind);
        checkAreas(kind);
    }
}

// The blocks' means of the measures of the kinds stepped: each band of rows summed down, then
// each block's columns across.
void FlashCounter::measureBlocks()
{
    std::vector<uint16_t>& band = bandSums_;
    for (int kind : {generalFlash, redFlash}) {
        if (!stepped_[kind])
            continue;
        const uint16_t* v = (kind == generalFlash ? light_ : red_).data();
        uint16_t* out = blocks_[kind].data();
        for (int by = 0; by < blocksDown_; ++by) {
            // Four of 65535 / 16 rounded down fit 16 bits.
            const uint16_t* row = v + static_cast<size_t>(by) * block * width_;
            for (int x = 0; x < width_; ++x)
                band[x] = static_cast<uint16_t>((row[x] >> 4) + (row[x + width_] >> 4) + (row[x + 2 * width_] >> 4) +
                                                (row[x + 3 * width_] >> 4));
            for (int bx = 0; bx < blocksAcross_; ++bx) {
                const uint16_t* b = band.data() + bx * block;
                out[by * blocksAcross_ + bx] = static_cast<uint16_t>(b[0] + b[1] + b[2] + b[3]);
            }
        }
    }
}

// A table of sums from the top left of the pixels' measures of the kind, so that any field's sum
// is four reads. It wraps in 32 bits; no field's sum is that large, so a field's difference of
// sums comes out right.
void FlashCounter::sumValues(int kind)
{
    const size_t stride = static_cast<size_t>(width_ + 1);
    uint32_t* const values = fieldValues_[kind].data();
    const uint16_t* measures = (kind == generalFlash ? light_ : red_).data();
    for (int y = 0; y < height_; ++y) {
        const uint32_t* above = values + y * stride;
        uint32_t* row = values + (y + 1) * stride;
        const uint16_t* v = measures + static_cast<size_t>(y) * width_;
        uint32_t total = 0;
        for (int x = 0; x < width_; ++x) {
            total += v[x];
            row[x + 1] = above[x + 1] + total;
        }
    }
}

// The field's measure's swing with the looked-at picture (counted refresh_ + 1), and the
// transition it would make were enough of the field changed that way (checkAreas says).
FlashCounter::Move FlashCounter::meanMove(size_t f, int kind) const
{
    const Field& field = fields_[f];
    const size_t stride = static_cast<size_t>(width_ + 1);
    const uint32_t* top = fieldValues_[kind].data() + field.y * stride + field.x;
    const uint32_t* bottom = top + fieldHeight_ * stride;
    const uint32_t sum = bottom[fieldWidth_] - bottom[0] - top[fieldWidth_] + top[0];
    const uint16_t v = static_cast<uint16_t>(sum * areaPart_ >> 32);
    const uint32_t now = refresh_ + 1;
    Move m{field.mean[kind], field.lowAt[kind], field.highAt[kind], v, 0, 0.0f};
    Swing& s = m.mean;
    if (v <= s.low) {
        s.low = v;
        m.lowAt = now;
    }
    if (v >= s.high) {
        s.high = v;
        m.highAt = now;
    }
    const bool general = kind == generalFlash;
    const int step = general ? luminanceStep : redStep;
    if (s.dir <= 0 && v - s.low >= step && (!general || s.low < luminanceDark))
        m.dir = 1;
    else if (s.dir >= 0 && s.high - v >= step && (!general || v < luminanceDark))
        m.dir = -1;
    return m;
}

const uint16_t* FlashCounter::keptBlocks(uint32_t picture, int kind) const
{
    const uint32_t now = refresh_ + 1;
    const uint32_t oldest = now > picturesKept - 1 ? now - (picturesKept - 1) : 0;
    const size_t slot = std::max(picture, oldest) % picturesKept;
    return keptBlocks_[kind].data() + slot * blocks_[kind].size();
}

// The fields whose measure swung far enough keep their transition where more than a quarter of
// their blocks changed that way by the step since the swing's turn. Fields turning at the same
// picture share a table of the blocks that changed.
void FlashCounter::checkAreas(int kind)
{
    std::vector<std::tuple<uint32_t, int8_t, size_t>> candidates;
    for (size_t f = 0; f < fields_.size(); ++f)
        if (const Move& m = moves_[kind][f]; m.dir != 0)
            candidates.emplace_back(m.dir > 0 ? m.lowAt : m.highAt, m.dir, f);
    std::sort(candidates.begin(), candidates.end());
    const bool general = kind == generalFlash;
    const int step = general ? luminanceStep : redStep;
    auto blocksOf = [&](size_t f) {
        return std::array<int, 4>{(fields_[f].x + block - 1) / block, (fields_[f].x + fieldWidth_) / block,
                                  (fields_[f].y + block - 1) / block, (fields_[f].y + fieldHeight_) / block};
    };
    for (size_t i = 0; i < candidates.size();) {
        const auto [from, dir, first] = candidates[i];
        size_t end = i;
        // The blocks of the group's fields, and a table of sums over them alone.
        std::array<int, 4> span = blocksOf(first);
        for (; end < candidates.size() && std::get<0>(candidates[end]) == from && std::get<1>(candidates[end]) == dir;
             ++end) {
            const std::array<int, 4> b = blocksOf(std::get<2>(candidates[end]));
            span = {std::min(span[0], b[0]), std::max(span[1], b[1]), std::min(span[2], b[2]), std::max(span[3], b[3])};
        }
        const uint16_t* then = keptBlocks(from, kind);
        const uint16_t* now = blocks_[kind].data();
        const int across = span[1] - span[0];
        const size_t stride = static_cast<size_t>(across + 1);
        std::fill_n(blockSums_.begin(), stride, 0);
        for (int by = span[2]; by < span[3]; ++by) {
            uint32_t* row = blockSums_.data() + (by - span[2] + 1) * stride;
            const uint32_t* above = row - stride;
            row[0] = 0;
            uint32_t total = 0;
            for (int bx = span[0]; bx < span[1]; ++bx) {
                const int b = by * blocksAcross_ + bx;
                const int lower = dir > 0 ? then[b] : now[b];
                const int upper = dir > 0 ? now[b] : then[b];
                total += upper - lower >= step && (!general || lower < luminanceDark);
                row[bx - span[0] + 1] = above[bx - span[0] + 1] + total;
            }
        }
        for (; i < end; ++i) {
            const size_t f = std::get<2>(candidates[i]);
            const std::array<int, 4> b = blocksOf(f);
            const int x0 = b[0] - span[0], x1 = b[1] - span[0], y0 = b[2] - span[2], y1 = b[3] - span[2];
            const uint32_t count = blockSums_[y1 * stride + x1] - blockSums_[y1 * stride + x0] -
                                   blockSums_[y0 * stride + x1] + blockSums_[y0 * stride + x0];
            const int area = (x1 - x0) * (y1 - y0);
            Move& m = moves_[kind][f];
            m.share = static_cast<float>(count) / static_cast<float>(area);
            if (4 * static_cast<int>(count) <= area)
                m.dir = 0;
        }
    }
}

// Whether the field's latest transition of the kind lies in the second ending now.
inline bool FlashCounter::anyRecent(size_t field, int kind, int64_t now) const
{
    return now - latest_[2 * field + kind] < microsecondsPerSecond;
}

// The field's transitions of the kind in the second ending now, the newest first.
inline int FlashCounter::recent(size_t field, int kind, int64_t now) const
{
    const Field& f = fields_[field];
    const uint32_t* times = times_.data() + (2 * field + kind) * timesKept;
    int n = 0;
    for (int i = f.kept[kind] - 1; i >= 0; --i, ++n)
        if (static_cast<uint32_t>(now) - times[(f.first[kind] + i) % timesKept] >= microsecondsPerSecond)
            break;
    return n;
}

// A transition of the field's kind now: the times more than a second old go first, so that
// every time kept is within a second of the latest.
void FlashCounter::addTime(size_t field, int kind, int64_t now)
{
    Field& f = fields_[field];
    uint32_t* times = times_.data() + (2 * field + kind) * timesKept;
    if (!anyRecent(field, kind, now))
        f.kept[kind] = 0;
    while (f.kept[kind] > 0 &&
           (f.kept[kind] == timesKept || static_cast<uint32_t>(now) - times[f.first[kind]] >= microsecondsPerSecond)) {
        f.first[kind] = static_cast<uint8_t>((f.first[kind] + 1) % timesKept);
        --f.kept[kind];
    }
    times[(f.first[kind] + f.kept[kind]) % timesKept] = static_cast<uint32_t>(now);
    ++f.kept[kind];
    latest_[2 * field + kind] = now;
}

FlashCounter::Rect FlashCounter::fieldRect(size_t field) const
{
    return {fields_[field].x, fields_[field].y, fieldWidth_, fieldHeight_};
}

std::vector<FlashCounter::Rect> FlashCounter::overLimit(int64_t microseconds, int limit) const
{
    std::vector<Rect> over;
    // Most fields made no transition within the second: their latest says so without the count.
    for (size_t f = 0; f < fields_.size(); ++f)
        for (int kind : {generalFlash, redFlash})
            if (stepped_[kind] && moves_[kind][f].dir != 0 && anyRecent(f, kind, microseconds) &&
                recent(f, kind, microseconds) >= limit) {
                over.push_back(fieldRect(f));
                break;
            }
    return over;
}

FlashCounter::Second FlashCounter::take(int64_t microseconds)
{
    Second second{{0, 0}, 0.0};
    const uint32_t now = refresh_ + 1;
    for (size_t f = 0; f < fields_.size(); ++f) {
        Field& field = fields_[f];
        for (int kind : {generalFlash, redFlash}) {
            if (stepped_[kind]) {
                const Move& m = moves_[kind][f];
                field.mean[kind] = m.mean;
                field.lowAt[kind] = m.lowAt;
                field.highAt[kind] = m.highAt;
                second.share = std::max(second.share, static_cast<double>(m.share));
                if (m.dir != 0) {
                    addTime(f, kind, microseconds);
                    Swing& s = field.mean[kind];
                    s.dir = m.dir;
                    // The turn: the measure now starts the next swing.
                    (m.dir > 0 ? s.high : s.low) = m.value;
                    (m.dir > 0 ? field.highAt[kind] : field.lowAt[kind]) = now;
                }
            }
            if (anyRecent(f, kind, microseconds))
                second.transitions[kind] = std::max(second.transitions[kind], recent(f, kind, microseconds));
        }
    }
    if (changed()) {
        const size_t rowBytes = 3 * static_cast<size_t>(width_);
        for (const int y : changedRows_) {
            std::memcpy(seen_.data() + y * rowBytes, lookedPicture_ + y * rowBytes, rowBytes);
            const size_t start = static_cast<size_t>(y) * width_;
            std::copy_n(light_.begin() + start, width_, seenLight_.begin() + start);
            std::copy_n(red_.begin() + start, width_, seenRed_.begin() + start);
            seenRowRed_[y] = rowRed_[y];
            looked_[y] = 0;
        }
        for (int kind : {generalFlash, redFlash})
            std::copy(blocks_[kind].begin(), blocks_[kind].end(),
                      keptBlocks_[kind].begin() + static_cast<ptrdiff_t>((now % picturesKept) * blocks_[kind].size()));
    } else {
        // The same picture again: its blocks are the last taken's.
        for (int kind : {generalFlash, redFlash}) {
            const uint16_t* last = keptBlocks_[kind].data() + ((now - 1) % picturesKept) * blocks_[kind].size();
            std::copy_n(last, blocks_[kind].size(),
                        keptBlocks_[kind].begin() + static_cast<ptrdiff_t>((now % picturesKept) * blocks_[kind].size()));
        }
    }
    redBefore_ = redShown_;
    ++refresh_;
    return second;
}

}  // namespace safety
