#include "safety/gentle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace safety {

namespace {

constexpr uint32_t stripeLooks = 5;        // pictures from one look for stripes to the next
constexpr float contrastFloor = 0.1f;      // the least contrast stripes are lowered to
constexpr float contrastDownRate = 8.0f;   // of the whole contrast a second, toward a lower goal
constexpr float contrastUpRate = 2.0f;     // and back up
constexpr int64_t busyWindow = 5 * microsecondsPerSecond;
constexpr int busyTransitions = 4;         // a second with this many is a second of flashing

}  // namespace

GentleView::GentleView(int width, int height)
    : width_(width), height_(height), cellsAcross_((width + cell - 1) / cell), cellsDown_((height + cell - 1) / cell),
      counter_(width, height), stripes_(width, height), shortSum_(static_cast<size_t>(width) * height * 3),
      longSum_(shortSum_.size()), levels_(static_cast<size_t>(cellsAcross_) * cellsDown_),
      weights_{std::vector<uint16_t>(static_cast<size_t>(width) * 3), std::vector<uint16_t>(static_cast<size_t>(width) * 3),
               std::vector<uint16_t>(static_cast<size_t>(width) * 3), std::vector<uint16_t>(static_cast<size_t>(width) * 3),
               std::vector<uint16_t>(static_cast<size_t>(width) * 3)},
      slowMean_(shortSum_.size()), gain_(static_cast<size_t>(width) * 3), cellGains_(levels_.size()),
      columnSums_(static_cast<size_t>(width) * 3), meanShare_(columnSums_.size()),
      cellOf_(width), cellPart_(width), luminance_(static_cast<size_t>(width) * height)
{
    // Each column between the centres of the cells left and right of it (the edges' own beyond).
    for (int x = 0; x < width; ++x) {
        const float fx = (static_cast<float>(x) + 0.5f) / cell - 0.5f;
        cellOf_[x] = static_cast<int>(fx + 1) - 1;
        cellPart_[x] = fx - static_cast<float>(cellOf_[x]);
    }
}

// The show's picture joins the windows; those that have left them go.
void GentleView::remember(const uint8_t* rgb, int64_t microseconds)
{
    auto add = [](std::vector<uint16_t>& sum, const uint8_t* p, int sign) {
        uint16_t* __restrict s = sum.data();
        const size_t n = sum.size();
        if (sign > 0)
            for (size_t i = 0; i < n; ++i)
                s[i] = static_cast<uint16_t>(s[i] + p[i]);
        else
            for (size_t i = 0; i < n; ++i)
                s[i] = static_cast<uint16_t>(s[i] - p[i]);
    };
    while (!kept_.empty() && microseconds - kept_.front().time >= longWindow) {
        add(longSum_, pictures_[kept_.front().slot].data(), -1);
        freeSlots_.push_back(kept_.front().slot);
        kept_.pop_front();
    }
    inShort_ = std::min(inShort_, kept_.size());
    while (inShort_ > 0 && microseconds - kept_[kept_.size() - inShort_].time >= shortWindow) {
        add(shortSum_, pictures_[kept_[kept_.size() - inShort_].slot].data(), -1);
        --inShort_;
    }
    // Sums of 16 bits hold 257 pictures: more than a third of a second at 720 a second.
    if (kept_.size() == 256) {
        add(longSum_, pictures_[kept_.front().slot].data(), -1);
        freeSlots_.push_back(kept_.front().slot);
        kept_.pop_front();
        inShort_ = std::min(inShort_, kept_.size());
    }
    if (freeSlots_.empty()) {
        freeSlots_.push_back(pictures_.size());
        pictures_.emplace_back(shortSum_.size());
    }
    const size_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    std::memcpy(pictures_[slot].data(), rgb, shortSum_.size());
    kept_.push_back({microseconds, slot});
    ++inShort_;
    add(shortSum_, rgb, 1);
    add(longSum_, rgb, 1);
}

namespace {

// One row's components from the show's toward the means, steps of them (1 to 5), each by its
// weight on a scale of 256; in 32 bits, which the compiler steps eight components a vector.
template <int steps>
void mixRow(const uint8_t* __restrict from, uint8_t* __restrict to, const uint16_t* __restrict shortSum,
            uint32_t shortPart, const uint16_t* __restrict longSum, uint32_t longPart, const uint16_t* __restrict slow,
            const uint16_t* __restrict gain, const uint8_t* __restrict last, const uint16_t* const* weights,
            size_t count)
{
    const uint16_t* __restrict w0 = weights[0];
    const uint16_t* __restrict w1 = weights[1];
    const uint16_t* __restrict w2 = weights[2];
    const uint16_t* __restrict w3 = weights[3];
    const uint16_t* __restrict w4 = weights[4];
    for (size_t i = 0; i < count; ++i) {
        int32_t v = from[i] << 8;
        v += (static_cast<int32_t>((shortSum[i] * shortPart + 32768u) >> 16) - (v >> 8)) * w0[i];
        if constexpr (steps > 1)
            v += (static_cast<int32_t>((longSum[i] * longPart + 32768u) >> 16) - (v >> 8)) * w1[i];
        if constexpr (steps > 2)
            v += ((slow[i] >> 8) - (v >> 8)) * w2[i];
        if constexpr (steps > 3)
            v += (std::min(255, (from[i] * gain[i] + 128) >> 8) - (v >> 8)) * w3[i];
        if constexpr (steps > 4)
            v += (last[i] - (v >> 8)) * w4[i];
        to[i] = static_cast<uint8_t>((v + 128) >> 8);
    }
}

}  // namespace

// The show's picture mixed toward the means by the cells' weights, blended between the cells'
// centres, in rows first to last; where every weight is nothing, copied as it is.
void GentleView::compose(const uint8_t* in, uint8_t* out, int first, int last)
{
    const size_t rowBytes = 3 * static_cast<size_t>(width_);
    // Each window's mean as its sum times a reciprocal on a scale of 2^16.
    const uint32_t shortPart = 65536u / static_cast<uint32_t>(inShort_);
    const uint32_t longPart = 65536u / static_cast<uint32_t>(kept_.size());
    auto levelAt = [&](int cx, int cy) {
        return levels_[std::clamp(cy, 0, cellsDown_ - 1) * cellsAcross_ + std::clamp(cx, 0, cellsAcross_ - 1)];
    };
    std::vector<float> across(cellsAcross_ + 2);
    for (int y = first; y <= last; ++y) {
        const size_t start = static_cast<size_t>(y) * rowBytes;
        // Between the centres of the cells above and below, then of those left and right.
        const float fy = (static_cast<float>(y) + 0.5f) / cell - 0.5f;
        const int cy = static_cast<int>(fy + 1) - 1;
        const float ty = fy - static_cast<float>(cy);
        float most = 0;
        for (int cx = -1; cx <= cellsAcross_; ++cx)
            most = std::max(most, across[cx + 1] = levelAt(cx, cy) + (levelAt(cx, cy + 1) - levelAt(cx, cy)) * ty);
        if (most <= 0) {
            std::memcpy(out + start, in + start, rowBytes);
            continue;
        }
        const int steps = std::min(5, static_cast<int>(std::ceil(most)));
        int x0 = width_;
        int x1 = 0;
        for (int x = 0; x < width_; ++x) {
            const int cx = cellOf_[x];
            const int l = static_cast<int>((across[cx + 1] + (across[cx + 2] - across[cx + 1]) * cellPart_[x]) * 256 + 0.5f);
            if (l > 0) {
                x0 = std::min(x0, x);
                x1 = x + 1;
            }
            for (int step = 0; step < steps; ++step) {
                const uint16_t w = static_cast<uint16_t>(std::clamp(l - 256 * step, 0, 256));
                weights_[step][3 * x] = weights_[step][3 * x + 1] = weights_[step][3 * x + 2] = w;
            }
        }
        if (x0 >= x1) {
            std::memcpy(out + start, in + start, rowBytes);
            continue;
        }
        std::memcpy(out + start, in + start, 3 * static_cast<size_t>(x0));
        std::memcpy(out + start + 3 * x1, in + start + 3 * x1, 3 * static_cast<size_t>(width_ - x1));
        const size_t at = start + 3 * static_cast<size_t>(x0);
        const size_t count = 3 * static_cast<size_t>(x1 - x0);
        const uint16_t* weights[5] = {weights_[0].data() + 3 * x0, weights_[1].data() + 3 * x0,
                                      weights_[2].data() + 3 * x0, weights_[3].data() + 3 * x0,
                                      weights_[4].data() + 3 * x0};
        auto mix = [&](auto row) {
            row(in + at, out + at, shortSum_.data() + at, shortPart, longSum_.data() + at, longPart, slowMean_.data() + at,
                gain_.data() + 3 * static_cast<size_t>(x0), counter_.seen() + at, weights, count);
        };
        if (steps >= 4)
            gainRow(y);
        if (steps == 1)
            mix(mixRow<1>);
        else if (steps == 2)
            mix(mixRow<2>);
        else if (steps == 3)
            mix(mixRow<3>);
        else if (steps == 4)
            mix(mixRow<4>);
        else
            mix(mixRow<5>);
    }
}

// Each cell's brightness (its components' sum) in the picture shown last over the show's: the
// gain that darkens the show's picture there to what was shown, at most 1 (colours toward black,
// which the show showed before its pictures).
void GentleView::cellGainsNow()
{
    const uint8_t* show = pictures_[kept_.back().slot].data();
    const uint8_t* shown = counter_.seen();
    std::vector<uint32_t> showSums(levels_.size()), shownSums(levels_.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const size_t c = static_cast<size_t>(y / cell) * cellsAcross_ + x / cell;
            const size_t i = 3 * (static_cast<size_t>(y) * width_ + x);
            showSums[c] += show[i] + show[i + 1] + show[i + 2];
            shownSums[c] += shown[i] + shown[i + 1] + shown[i + 2];
        }
    for (size_t c = 0; c < levels_.size(); ++c)
        cellGains_[c] = std::min(1.0f, (static_cast<float>(shownSums[c]) + 1) / (static_cast<float>(showSums[c]) + 1));
    gainsKnown_ = true;
}

// Row y's gains, blended between the cells' centres, on a scale of 256.
void GentleView::gainRow(int y)
{
    if (!gainsKnown_)
        cellGainsNow();
    auto gainAt = [&](int cx, int cy) {
        return cellGains_[std::clamp(cy, 0, cellsDown_ - 1) * cellsAcross_ + std::clamp(cx, 0, cellsAcross_ - 1)];
    };
    const float fy = (static_cast<float>(y) + 0.5f) / cell - 0.5f;
    const int cy = static_cast<int>(fy + 1) - 1;
    const float ty = fy - static_cast<float>(cy);
    for (int x = 0; x < width_; ++x) {
        const int cx = cellOf_[x];
        const float top = gainAt(cx, cy) + (gainAt(cx + 1, cy) - gainAt(cx, cy)) * cellPart_[x];
        const float bottom = gainAt(cx, cy + 1) + (gainAt(cx + 1, cy + 1) - gainAt(cx, cy + 1)) * cellPart_[x];
        gain_[3 * x] = gain_[3 * x + 1] = gain_[3 * x + 2] = static_cast<uint16_t>((top + (bottom - top) * ty) * 256 + 0.5f);
    }
}

// The slow mean follows the long one where any cell goes past it; it starts from it.
void GentleView::followSlowly(float seconds)
{
    const bool needed = std::any_of(levels_.begin(), levels_.end(), [](float l) { return l > 2.0f; });
    const uint32_t longPart = 65536u / static_cast<uint32_t>(kept_.size());
    const int32_t part = slowFollowed_ ? static_cast<int32_t>((1.0f - std::exp(-seconds / slowTime)) * 256 + 0.5f) : 256;
    if (needed)
        for (size_t i = 0; i < slowMean_.size(); ++i) {
            const int32_t longMean = static_cast<int32_t>((longSum_[i] * longPart + 128u) >> 8);
            slowMean_[i] = static_cast<uint16_t>(slowMean_[i] + (((longMean - slowMean_[i]) * part) >> 8));
        }
    slowFollowed_ = needed;
}

// Toward the picture's mean colour, by contrast_: a row of the mean's share for each component
// first, so that the mix is one flat loop over the bytes.
void GentleView::lowerContrast(uint8_t* rgb)
{
    const size_t pixels = static_cast<size_t>(width_) * height_;
    const size_t rowBytes = 3 * static_cast<size_t>(width_);
    std::fill(columnSums_.begin(), columnSums_.end(), 0);
    for (size_t at = 0; at < 3 * pixels; at += rowBytes)
        for (size_t i = 0; i < rowBytes; ++i)
            columnSums_[i] += rgb[at + i];
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = 0; i < rowBytes; ++i)
        sum[i % 3] += columnSums_[i];
    const uint16_t keep = static_cast<uint16_t>(contrast_ * 256 + 0.5f);
    for (size_t i = 0; i < rowBytes; ++i)
        meanShare_[i] = static_cast<uint16_t>(sum[i % 3] / pixels * (256 - keep) + 128);
    for (size_t at = 0; at < 3 * pixels; at += rowBytes) {
        uint8_t* __restrict row = rgb + at;
        const uint16_t* __restrict share = meanShare_.data();
        for (size_t i = 0; i < rowBytes; ++i)
            row[i] = static_cast<uint8_t>((row[i] * keep + share[i]) >> 8);
    }
}

// The cells a field over the limit covers any of weigh more: where a field is held, the blend
// between weights lies outside it.
void GentleView::raise(const std::vector<FlashCounter::Rect>& over, float upTo)
{
    std::vector<uint8_t> hit(levels_.size(), 0);
    for (const FlashCounter::Rect& r : over) {
        const int x0 = std::max(0, (r.x - cell / 2) / cell);
        const int x1 = std::min(cellsAcross_ - 1, (r.x + r.w + cell / 2 - 1) / cell);
        const int y0 = std::max(0, (r.y - cell / 2) / cell);
        const int y1 = std::min(cellsDown_ - 1, (r.y + r.h + cell / 2 - 1) / cell);
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                hit[cy * cellsAcross_ + cx] = 1;
    }
    for (size_t c = 0; c < levels_.size(); ++c)
        if (hit[c])
            levels_[c] = std::max(levels_[c], std::min(upTo, levels_[c] + raiseBy));
}

bool GentleView::stripedPicture(const uint8_t* rgb)
{
    luminances(rgb, luminance_.data(), luminance_.size());
    return stripes_.striped(luminance_.data());
}

// Where the show's picture is striped, the goal is a contrast at which ours is not: half at once,
// then lower each look our last picture still is; back to the full once the show's is not.
void GentleView::followStripes(const uint8_t* in, float seconds)
{
    if (picturesSeen_ % stripeLooks == 0) {
        if (!stripedPicture(in))
            contrastGoal_ = 1.0f;
        else if (contrastGoal_ == 1.0f)
            contrastGoal_ = 0.5f;
        else if (contrast_ <= contrastGoal_ && stripedPicture(counter_.seen()))
            contrastGoal_ = std::max(contrastFloor, contrastGoal_ * 0.7f);
    }
    if (contrast_ > contrastGoal_)
        contrast_ = std::max(contrastGoal_, contrast_ - contrastDownRate * seconds);
    else
        contrast_ = std::min(contrastGoal_, contrast_ + contrastUpRate * seconds);
}

// Six transitions a second as the rule allows, three where the seconds of the last five with four
// or more fill more than half of that time: so that, with the second it takes the count to drop,
// they never fill four of five.
int GentleView::limitNow(const FlashCounter::Second& second, int64_t microseconds)
{
    const bool busy = std::max(second.transitions[generalFlash], second.transitions[redFlash]) >= busyTransitions;
    busy_.emplace_back(microseconds, busy);
    busyCount_ += busy;
    while (microseconds - busy_.front().first >= busyWindow) {
        busyCount_ -= busy_.front().second;
        busy_.pop_front();
    }
    const double interval = busy_.size() > 1 ? static_cast<double>(microseconds - busy_.front().first) /
                                                   static_cast<double>(busy_.size() - 1)
                                             : 0.0;
    return 2 * static_cast<double>(busyCount_) * interval > busyWindow ? busyTransitions - 1 : transitionLimit;
}

bool GentleView::limit(uint8_t* rgb, int64_t microseconds)
{
    remember(rgb, microseconds);
    const float seconds =
        picturesSeen_ == 0 ? 0.0f : std::min(0.1f, static_cast<float>(microseconds - lastTime_) / microsecondsPerSecond);
    for (float& level : levels_)
        level = std::max(0.0f, level - most * seconds / release);
    const std::vector<uint8_t>& shown = pictures_[kept_.back().slot];
    gainsKnown_ = false;
    followSlowly(seconds);
    compose(shown.data(), rgb, 0, height_ - 1);
    followStripes(shown.data(), seconds);
    if (contrast_ < 1.0f)
        lowerContrast(rgb);
    counter_.look(rgb);
    // A round weighs the cells of the fields given more, up to the weight given; false when none
    // could weigh more.
    auto ease = [&](const std::vector<FlashCounter::Rect>& over, float upTo) {
        const std::vector<float> before = levels_;
        raise(over, upTo);
        if (levels_ == before)
            return false;
        // The rows the raised cells blend into.
        int first = height_;
        int last = -1;
        for (size_t c = 0; c < levels_.size(); ++c)
            if (levels_[c] != before[c]) {
                const int cy = static_cast<int>(c) / cellsAcross_;
                first = std::min(first, std::max(0, (cy - 1) * cell + cell / 2));
                last = std::max(last, std::min(height_ - 1, (cy + 1) * cell + cell / 2));
            }
        followSlowly(0.0f);
        compose(shown.data(), rgb, first, last);
        if (contrast_ < 1.0f)
            lowerContrast(rgb);
        counter_.look(rgb);
        return true;
    };
    // Two transitions before the limit, the means soften what comes, so that at the limit little
    // is left to hold; at the limit, each round weighs the fields over it more, until none is or
    // all hold what they showed.
    ease(counter_.overLimit(microseconds, limit_ - 2), softest);
    for (std::vector<FlashCounter::Rect> over = counter_.overLimit(microseconds, limit_);
         !over.empty() && ease(over, most); over = counter_.overLimit(microseconds, limit_)) {
    }
    limit_ = limitNow(counter_.take(microseconds), microseconds);
    lastTime_ = microseconds;
    ++picturesSeen_;
    return std::memcmp(rgb, shown.data(), shown.size()) != 0;
}

}  // namespace safety
