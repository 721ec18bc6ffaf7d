#include "platform/flash_count.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Fields start every second pixel each way (and at the far edges): a field one pixel off one
// of them shares all but a sixtieth of its area.
constexpr int fieldStep = 2;
// On a scale of 65535: a luminance move of 0.1, the darker end below 0.8, a red move over 20/320.
constexpr int redMove = 4097;
constexpr size_t run = 8;  // pixels compared at once with the last picture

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

// Luminance in the low 16 bits; red measure in the high ones, its lowest bit set where saturated.
[[gnu::always_inline]] inline uint32_t measure(const uint8_t* rgb)
{
    const uint32_t r = linear.v[rgb[0]];
    const uint32_t g = linear.v[rgb[1]];
    const uint32_t b = linear.v[rgb[2]];
    const uint32_t luminance = (13933 * r + 46871 * g + 4732 * b + 32768) >> 16;  // 0.2126, 0.7152, 0.0722
    const uint32_t red = r > g + b ? (r - g - b) & 0xFFFEu : 0;
    const uint32_t saturated = r > 0 && r >= 4 * (g + b) ? 1 : 0;
    return luminance | (red | saturated) << 16;
}

// One step of a swing to v; +1 or -1 for a transition that way, else 0.
// Without branches, which noise-like pictures would mispredict at every pixel. The trough of a
// rising swing and the peak of a falling one are not read, so both follow v freely.
template <class Counts>
inline int step(const Swing& s, Swing& out, int v, int minMove, Counts counts)
{
    const int low = std::min<int>(s.low, v);
    const int high = std::max<int>(s.high, v);
    const bool up = (s.dir <= 0) & (v - low >= minMove) & counts(low, v);
    const bool down = !up & (s.dir >= 0) & (high - v >= minMove) & counts(high, v);
    out.low = static_cast<uint16_t>(down ? v : low);
    out.high = static_cast<uint16_t>(up ? v : high);
    out.dir = static_cast<int8_t>(up ? 1 : down ? -1 : s.dir);
    return up - down;
}

// Whether count (at most run) pixels are the same in a and b.
bool samePixels(const uint8_t* a, const uint8_t* b, size_t count)
{
    if (count < run)
        return std::memcmp(a, b, 3 * count) == 0;
    uint64_t x[3], y[3];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
}

struct DarkerEndDark {
    bool operator()(int a, int b) const { return std::min(a, b) < luminanceDark; }
};

// From the swings before to those after; bits: general up 1, down 2; red up 4, down 8.
[[gnu::always_inline]] inline uint8_t stepPixel(const std::array<Swing, 2>& swings, std::array<Swing, 2>& out, uint32_t m)
{
    const int general = step(swings[generalFlash], out[generalFlash], static_cast<int>(m & 0xFFFF), luminanceStep,
                             DarkerEndDark{});
    // Most pixels show no red at all, and their red swing rests at 0.
    const Swing& r = swings[redFlash];
    const bool restingRed = m >> 16 == 0 && r.low == 0 && (r.dir < 0 || (r.dir == 0 && r.high == 0));
    out[redFlash] = r;
    const int red = restingRed ? 0
                               : step(r, out[redFlash], static_cast<int>(m >> 16), redMove,
                                      [](int a, int b) { return (a | b) & 1; });
    return static_cast<uint8_t>((general > 0 ? 1 : general < 0 ? 2 : 0) | (red > 0 ? 4 : red < 0 ? 8 : 0));
}

}  // namespace

int luminanceSwing(Swing& s, int v) { return step(s, s, v, luminanceStep, DarkerEndDark{}); }

namespace {

int fieldCount(int size, int fieldSize) { return (size - fieldSize + fieldStep - 1) / fieldStep + 1; }
int fieldStart(int i, int size, int fieldSize) { return std::min(i * fieldStep, size - fieldSize); }

}  // namespace

FlashCounter::FlashCounter(int width, int height)
    : width_(width), height_(height), fieldWidth_((width + 2) / 3), fieldHeight_((height + 2) / 3),
      fieldsAcross_(fieldCount(width, fieldWidth_)), fieldsDown_(fieldCount(height, fieldHeight_)),
      seen_(static_cast<size_t>(width) * height * 3), measures_(static_cast<size_t>(width) * height),
      swings_(measures_.size()), nextSwings_(measures_.size()), events_(measures_.size()),
      fieldSums_{std::vector<int32_t>(static_cast<size_t>(width + 1) * (height + 1)),
                 std::vector<int32_t>(static_cast<size_t>(width + 1) * (height + 1))},
      fields_(static_cast<size_t>(fieldsAcross_) * fieldsDown_)
{
    for (size_t f = 0; f < fields_.size(); ++f) {
        fields_[f].x = static_cast<int16_t>(fieldStart(static_cast<int>(f % fieldsAcross_), width, fieldWidth_));
        fields_[f].y = static_cast<int16_t>(fieldStart(static_cast<int>(f / fieldsAcross_), height, fieldHeight_));
    }
}

void FlashCounter::look(const uint8_t* rgb)
{
    // Before the first picture the screen was black, as every swing starts.
    moved_[generalFlash] = moved_[redFlash] = false;
    changedRuns_.clear();
    const size_t count = measures_.size();
    // In locals: the byte stores below could otherwise alias the vectors' own pointers.
    uint32_t* const measures = measures_.data();
    const std::array<Swing, 2>* const swings = swings_.data();
    std::array<Swing, 2>* const next = nextSwings_.data();
    uint8_t* const pixelEvents = events_.data();
    for (size_t start = 0; start < count; start += run) {
        const size_t end = std::min(count, start + run);
        if (samePixels(rgb + 3 * start, seen_.data() + 3 * start, end - start)) {
            std::fill(pixelEvents + start, pixelEvents + end, 0);
            continue;
        }
        changedRuns_.push_back(static_cast<uint32_t>(start));
        uint8_t events = 0;
        for (size_t p = start; p < end; ++p) {
            const uint32_t m = measure(rgb + 3 * p);
            measures[p] = m;
            const uint8_t e = stepPixel(swings[p], next[p], m);
            pixelEvents[p] = e;
            events |= e;
        }
        moved_[generalFlash] = moved_[generalFlash] || (events & 3) != 0;
        moved_[redFlash] = moved_[redFlash] || (events & 12) != 0;
    }
    looked_ = rgb;
    for (int kind : {generalFlash, redFlash})
        if (moved_[kind])
            sumFields(kind);
}

bool FlashCounter::keepsStill(int pixel, const uint8_t* rgb) const
{
    std::array<Swing, 2> after;
    return stepPixel(swings_[pixel], after, measure(rgb)) == 0;
}

// A table of sums from the top left of the pixels' transitions of the kind: up +1, down -1.
void FlashCounter::sumFields(int kind)
{
    const size_t stride = static_cast<size_t>(width_ + 1);
    std::vector<int32_t>& sums = fieldSums_[kind];
    std::fill_n(sums.begin(), stride, 0);
    const int up = kind == generalFlash ? 0 : 2;
    for (int y = 0; y < height_; ++y) {
        const int32_t* above = sums.data() + y * stride;
        int32_t* row = sums.data() + (y + 1) * stride;
        row[0] = 0;
        int32_t sum = 0;
        const uint8_t* events = events_.data() + static_cast<size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            sum += (events[x] >> up & 1) - (events[x] >> (up + 1) & 1);
            row[x + 1] = above[x + 1] + sum;
        }
    }
}

FlashCounter::Rect FlashCounter::fieldRect(size_t field) const
{
    return {fields_[field].x, fields_[field].y, fieldWidth_, fieldHeight_};
}

// The field's pixels moving up less those moving down, of the kind, in the looked-at picture.
int64_t FlashCounter::fieldNet(size_t field, int kind) const
{
    if (!moved_[kind])
        return 0;
    const Field& f = fields_[field];
    const size_t stride = static_cast<size_t>(width_ + 1);
    const int32_t* top = fieldSums_[kind].data() + f.y * stride + f.x;
    const int32_t* bottom = top + fieldHeight_ * stride;
    return bottom[fieldWidth_] - bottom[0] - top[fieldWidth_] + top[0];
}

// +1 or -1 where the field, its net given, makes a transition of the kind that way now, else 0.
int FlashCounter::moveOf(int64_t net, const Field& field, int kind) const
{
    const int64_t area = static_cast<int64_t>(fieldWidth_) * fieldHeight_;
    const int dir = 4 * net > area ? 1 : 4 * net < -area ? -1 : 0;
    return dir != field.dir[kind] ? dir : 0;
}

// Whether the field's latest transition of the kind lies in the second ending at the refresh
// being looked at.
bool FlashCounter::anyRecent(const Field& field, int kind) const
{
    const uint32_t latest = field.times[kind][(field.next[kind] + transitionLimit) % (transitionLimit + 1)];
    return latest != 0 && latest + refreshesPerSecond - 2 >= refresh_;
}

// The field's transitions of the kind in the second ending at the refresh being looked at.
int FlashCounter::recent(const Field& field, int kind) const
{
    int n = 0;
    for (const uint32_t t : field.times[kind])
        n += t != 0 && t + refreshesPerSecond - 2 >= refresh_;
    return n;
}

std::vector<FlashCounter::Rect> FlashCounter::overLimit() const
{
    std::vector<Rect> over;
    if (!moved_[generalFlash] && !moved_[redFlash])
        return over;
    for (size_t f = 0; f < fields_.size(); ++f)
        for (int kind : {generalFlash, redFlash})
            if (moveOf(fieldNet(f, kind), fields_[f], kind) != 0 && recent(fields_[f], kind) >= transitionLimit) {
                over.push_back(fieldRect(f));
                break;
            }
    return over;
}

FlashCounter::Second FlashCounter::take()
{
    Second second{{0, 0}, 0.0};
    const int64_t area = static_cast<int64_t>(fieldWidth_) * fieldHeight_;
    int64_t widest = 0;
    for (size_t f = 0; f < fields_.size(); ++f) {
        Field& field = fields_[f];
        for (int kind : {generalFlash, redFlash}) {
            if (moved_[kind]) {
                const int64_t net = fieldNet(f, kind);
                widest = std::max(widest, std::abs(net));
                if (const int dir = moveOf(net, field, kind); dir != 0) {
                    field.dir[kind] = static_cast<int8_t>(dir);
                    field.times[kind][field.next[kind]] = refresh_ + 1;
                    field.next[kind] = static_cast<uint8_t>((field.next[kind] + 1) % (transitionLimit + 1));
                }
            }
            if (anyRecent(field, kind))
                second.transitions[kind] = std::max(second.transitions[kind], recent(field, kind));
        }
    }
    second.share = static_cast<double>(widest) / static_cast<double>(area);
    for (const uint32_t start : changedRuns_)
        std::copy_n(nextSwings_.begin() + start, std::min<size_t>(run, swings_.size() - start), swings_.begin() + start);
    std::memcpy(seen_.data(), looked_, seen_.size());
    ++refresh_;
    return second;
}

}  // namespace platform
