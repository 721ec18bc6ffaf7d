#include "safety/flash_count.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace safety {

namespace {

// Fields start every second pixel each way (and at the far edges): a field one pixel off one
// of them shares all but a sixtieth of its area.
constexpr int fieldStep = 2;
// On a scale of 65535: a luminance move of 0.1, the darker end below 0.8, a red move over 20/320.
constexpr int redMove = 4097;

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
inline uint16_t luminanceOf(uint16_t r, uint16_t g, uint16_t b)
{
    return static_cast<uint16_t>((13933u * r + 46871u * g + 4732u * b + 32768u) >> 16);
}

// Red measure of linear components, its lowest bit set where saturated (r above 0 and g + b at
// most a quarter of it); in 16 bits, g and b taken away in turn, never summed, so that many
// pixels share a vector register.
inline uint16_t redOf(uint16_t r, uint16_t g, uint16_t b)
{
    const uint16_t aboveGreen = r > g ? r - g : 0;
    const uint16_t quarter = r >> 2;
    const uint16_t saturated = (r != 0) & (g <= quarter) & (b <= static_cast<uint16_t>(quarter - g));
    return static_cast<uint16_t>(((aboveGreen > b ? aboveGreen - b : 0) & 0xFFFEu) | saturated);
}

// One step of a swing to v; +1 or -1 for a transition that way, else 0.
// Without branches, which noise-like pictures would mispredict at every pixel, and all in 16 bits,
// which lets the compiler step eight pixels in a vector register. The trough of a rising swing
// and the peak of a falling one are not read, so both follow v freely.
template <class Counts>
inline int step(const Swing& s, Swing& out, uint16_t v, uint16_t minMove, Counts counts)
{
    const uint16_t low = std::min(s.low, v);
    const uint16_t high = std::max(s.high, v);
    const uint16_t up = (s.dir <= 0) & (static_cast<uint16_t>(v - low) >= minMove) & counts(low, v);
    const uint16_t down = (up ^ 1) & (s.dir >= 0) & (static_cast<uint16_t>(high - v) >= minMove) & counts(high, v);
    out.low = down ? v : low;
    out.high = up ? v : high;
    out.dir = static_cast<int8_t>(up ? 1 : down ? -1 : s.dir);
    return up - down;
}

struct DarkerEndDark {
    uint16_t operator()(uint16_t a, uint16_t b) const { return std::min(a, b) < luminanceDark; }
};

struct RedSaturated {
    uint16_t operator()(uint16_t a, uint16_t b) const { return (a | b) & 1; }
};

// The measures of count pixels: their components through the table first, a chunk at a time, then
// the arithmetic on many pixels at once.
void measurePixels(const uint8_t* rgb, uint16_t* __restrict light, uint16_t* __restrict red, int count)
{
    constexpr int chunk = 64;
    uint16_t r[chunk], g[chunk], b[chunk];
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        const uint8_t* pixel = rgb + 3 * done;
        for (int i = 0; i < n; ++i, pixel += 3) {
            r[i] = linear.v[pixel[0]];
            g[i] = linear.v[pixel[1]];
            b[i] = linear.v[pixel[2]];
        }
        for (int i = 0; i < n; ++i) {
            light[done + i] = luminanceOf(r[i], g[i], b[i]);
            red[done + i] = redOf(r[i], g[i], b[i]);
        }
    }
}

// Whether the values and both ends of their swings are all nothing.
bool allNone(const uint16_t* v, const uint16_t* low, const uint16_t* high, int count)
{
    uint16_t any = 0;
    for (int i = 0; i < count; ++i)
        any |= v[i] | low[i] | high[i];
    return any == 0;
}

// Steps count pixels' swings of one kind to the values v; their transitions into net. Whether any.
// Pixels that did not change stay as they were: their swing already holds the value. The planes
// never overlap, which lets the compiler step many pixels at once.
template <class Counts>
bool stepPlanes(const uint16_t* __restrict v, const uint16_t* __restrict low, const uint16_t* __restrict high,
                const int8_t* __restrict dir, uint16_t* __restrict toLow, uint16_t* __restrict toHigh,
                int8_t* __restrict toDir, int8_t* __restrict net, int count, uint16_t minMove, Counts counts)
{
    // Swings that rest at nothing, as they start, stay there while nothing comes: so the red ones
    // of pictures without red, checked for far more cheaply than stepped.
    if (allNone(v, low, high, count)) {
        std::fill_n(toLow, count, 0);
        std::fill_n(toHigh, count, 0);
        std::copy_n(dir, count, toDir);
        std::fill_n(net, count, 0);
        return false;
    }
    int any = 0;
    for (int i = 0; i < count; ++i) {
        Swing out;
        const int t = step(Swing{low[i], high[i], dir[i]}, out, v[i], minMove, counts);
        toLow[i] = out.low;
        toHigh[i] = out.high;
        toDir[i] = out.dir;
        net[i] = static_cast<int8_t>(t);
        any |= t;
    }
    return any != 0;
}

}  // namespace

int luminanceSwing(Swing& s, int v) { return step(s, s, static_cast<uint16_t>(v), luminanceStep, DarkerEndDark{}); }

namespace {

int fieldCount(int size, int fieldSize) { return (size - fieldSize + fieldStep - 1) / fieldStep + 1; }
int fieldStart(int i, int size, int fieldSize) { return std::min(i * fieldStep, size - fieldSize); }

}  // namespace

FlashCounter::FlashCounter(int width, int height)
    : width_(width), height_(height), fieldWidth_((width + 2) / 3), fieldHeight_((height + 2) / 3),
      fieldsAcross_(fieldCount(width, fieldWidth_)), fieldsDown_(fieldCount(height, fieldHeight_)),
      seen_(static_cast<size_t>(width) * height * 3), light_(static_cast<size_t>(width) * height),
      red_(light_.size()), swings_{Swings(light_.size()), Swings(light_.size())},
      nextSwings_{Swings(light_.size()), Swings(light_.size())},
      net_{std::vector<int8_t>(light_.size()), std::vector<int8_t>(light_.size())}, rowMoves_(height),
      fieldSums_{std::vector<int32_t>(static_cast<size_t>(width + 1) * (height + 1)),
                 std::vector<int32_t>(static_cast<size_t>(width + 1) * (height + 1))},
      fields_(static_cast<size_t>(fieldsAcross_) * fieldsDown_),
      latest_(2 * fields_.size(), INT64_MIN / 2), times_(2 * fields_.size() * timesKept)
{
    for (size_t f = 0; f < fields_.size(); ++f) {
        fields_[f].x = static_cast<int16_t>(fieldStart(static_cast<int>(f % fieldsAcross_), width, fieldWidth_));
        fields_[f].y = static_cast<int16_t>(fieldStart(static_cast<int>(f / fieldsAcross_), height, fieldHeight_));
    }
}

void FlashCounter::look(const uint8_t* rgb)
{
    // Before the first picture the screen was black, as every swing starts.
    changedRows_.clear();
    const size_t rowBytes = 3 * static_cast<size_t>(width_);
    uint8_t moves = 0;
    for (int y = 0; y < height_; ++y) {
        const size_t start = static_cast<size_t>(y) * width_;
        rowMoves_[y] = 0;
        if (std::memcmp(rgb + 3 * start, seen_.data() + 3 * start, rowBytes) == 0) {
            std::fill_n(net_[generalFlash].begin() + start, width_, 0);
            std::fill_n(net_[redFlash].begin() + start, width_, 0);
            continue;
        }
        changedRows_.push_back(y);
        uint16_t* const light = light_.data() + start;
        uint16_t* const red = red_.data() + start;
        measurePixels(rgb + 3 * start, light, red, width_);
        auto stepKind = [&](int kind, const uint16_t* v, uint16_t minMove, auto counts) {
            const Swings& from = swings_[kind];
            Swings& to = nextSwings_[kind];
            return stepPlanes(v, from.low.data() + start, from.high.data() + start, from.dir.data() + start,
                              to.low.data() + start, to.high.data() + start, to.dir.data() + start,
                              net_[kind].data() + start, width_, minMove, counts);
        };
        rowMoves_[y] = static_cast<uint8_t>(stepKind(generalFlash, light, luminanceStep, DarkerEndDark{}) |
                                            stepKind(redFlash, red, redMove, RedSaturated{}) << 1);
        moves |= rowMoves_[y];
    }
    moved_[generalFlash] = (moves & 1) != 0;
    moved_[redFlash] = (moves & 2) != 0;
    looked_ = rgb;
    for (int kind : {generalFlash, redFlash})
        if (moved_[kind])
            sumFields(kind);
}

void FlashCounter::keepsStill(int pixel, int count, const uint8_t* rgb, uint8_t* still) const
{
    constexpr int chunk = 64;
    uint16_t light[chunk], red[chunk], low[chunk], high[chunk];
    int8_t dir[chunk], net[2][chunk];
    const Swings& g = swings_[generalFlash];
    const Swings& r = swings_[redFlash];
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        const size_t start = static_cast<size_t>(pixel) + done;
        measurePixels(rgb + 3 * done, light, red, n);
        stepPlanes(light, g.low.data() + start, g.high.data() + start, g.dir.data() + start, low, high, dir, net[0],
                   n, luminanceStep, DarkerEndDark{});
        stepPlanes(red, r.low.data() + start, r.high.data() + start, r.dir.data() + start, low, high, dir, net[1], n,
                   redMove, RedSaturated{});
        for (int i = 0; i < n; ++i)
            still[done + i] = (net[0][i] | net[1][i]) == 0;
    }
}

// A table of sums from the top left of the pixels' transitions of the kind: up +1, down -1.
void FlashCounter::sumFields(int kind)
{
    const size_t stride = static_cast<size_t>(width_ + 1);
    int32_t* const sums = fieldSums_[kind].data();
    std::fill_n(sums, stride, 0);
    for (int y = 0; y < height_; ++y) {
        const int32_t* above = sums + y * stride;
        int32_t* row = sums + (y + 1) * stride;
        // A row without transitions of the kind adds nothing to the sums above it.
        if ((rowMoves_[y] & (1 << kind)) == 0) {
            std::copy_n(above, stride, row);
            continue;
        }
        row[0] = 0;
        int32_t sum = 0;
        const int8_t* net = net_[kind].data() + static_cast<size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            sum += net[x];
            row[x + 1] = above[x + 1] + sum;
        }
    }
}

FlashCounter::Rect FlashCounter::fieldRect(size_t field) const
{
    return {fields_[field].x, fields_[field].y, fieldWidth_, fieldHeight_};
}

// The field's pixels moving up less those moving down, of the kind, in the looked-at picture.
inline int64_t FlashCounter::fieldNet(size_t field, int kind) const
{
    if (!moved_[kind])
        return 0;
    const Field& f = fields_[field];
    const size_t stride = static_cast<size_t>(width_ + 1);
    const int32_t* top = fieldSums_[kind].data() + f.y * stride + f.x;
    const int32_t* bottom = top + fieldHeight_ * stride;
    return bottom[fieldWidth_] - bottom[0] - top[fieldWidth_] + top[0];
}

// The field's swing of the kind, were the looked-at picture taken.
inline int32_t FlashCounter::swingOf(int64_t net, const Field& field, int kind) const
{
    const int32_t swing = field.swing[kind] + static_cast<int32_t>(net);
    return field.dir[kind] > 0 ? std::min(swing, 0) : field.dir[kind] < 0 ? std::max(swing, 0) : swing;
}

// +1 or -1 where a field with that swing makes a transition that way, else 0.
inline int FlashCounter::moveOf(int32_t swing) const
{
    const int64_t area = static_cast<int64_t>(fieldWidth_) * fieldHeight_;
    return 4 * static_cast<int64_t>(swing) > area ? 1 : 4 * static_cast<int64_t>(swing) < -area ? -1 : 0;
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

void FlashCounter::copyRow(const Swings (&from)[2], Swings (&to)[2], int y) const
{
    const size_t start = static_cast<size_t>(y) * width_;
    for (int kind : {generalFlash, redFlash}) {
        std::copy_n(from[kind].low.begin() + start, width_, to[kind].low.begin() + start);
        std::copy_n(from[kind].high.begin() + start, width_, to[kind].high.begin() + start);
        std::copy_n(from[kind].dir.begin() + start, width_, to[kind].dir.begin() + start);
    }
}

std::vector<FlashCounter::Rect> FlashCounter::overLimit(int64_t microseconds, int limit) const
{
    std::vector<Rect> over;
    if (!moved_[generalFlash] && !moved_[redFlash])
        return over;
    // Most fields made no transition within the second: their latest says so without the count.
    for (size_t f = 0; f < fields_.size(); ++f)
        for (int kind : {generalFlash, redFlash})
            if (moved_[kind] && anyRecent(f, kind, microseconds) && recent(f, kind, microseconds) >= limit &&
                moveOf(swingOf(fieldNet(f, kind), fields_[f], kind)) != 0) {
                over.push_back(fieldRect(f));
                break;
            }
    return over;
}

FlashCounter::Second FlashCounter::take(int64_t microseconds)
{
    Second second{{0, 0}, 0.0};
    const int64_t area = static_cast<int64_t>(fieldWidth_) * fieldHeight_;
    int64_t widest = 0;
    for (size_t f = 0; f < fields_.size(); ++f) {
        Field& field = fields_[f];
        for (int kind : {generalFlash, redFlash}) {
            if (moved_[kind]) {
                int32_t swing = swingOf(fieldNet(f, kind), field, kind);
                if (const int dir = moveOf(swing); dir != 0) {
                    addTime(f, kind, microseconds);
                    field.dir[kind] = static_cast<int8_t>(dir);
                    swing = 0;
                }
                field.swing[kind] = swing;
            }
            widest = std::max<int64_t>(widest, std::abs(field.swing[kind]));
            if (anyRecent(f, kind, microseconds))
                second.transitions[kind] = std::max(second.transitions[kind], recent(f, kind, microseconds));
        }
    }
    second.share = static_cast<double>(widest) / static_cast<double>(area);
    // The looked-at swings become the pixels': where most rows changed, the unchanged ones are
    // copied beside them and the two swapped, else the changed ones copied over.
    const size_t rowBytes = 3 * static_cast<size_t>(width_);
    if (2 * changedRows_.size() > static_cast<size_t>(height_)) {
        auto changed = changedRows_.begin();
        for (int y = 0; y < height_; ++y)
            if (changed != changedRows_.end() && *changed == y)
                ++changed;
            else
                copyRow(swings_, nextSwings_, y);
        std::swap(swings_, nextSwings_);
    } else {
        for (const int y : changedRows_)
            copyRow(nextSwings_, swings_, y);
    }
    for (const int y : changedRows_)
        std::memcpy(seen_.data() + y * rowBytes, looked_ + y * rowBytes, rowBytes);
    ++refresh_;
    return second;
}

}  // namespace safety
