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
               std::vector<uint16_t>(static_cast<size_t>(width) * 3), std::vector<uint16_t>(static_cast<size_t>(width) * 3)},
      slowMean_(shortSum_.size()), luminance_(static_cast<size_t>(width) * height)
{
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

// The show's picture mixed toward the means by the cells' weights, blended between the cells'
// centres; rows where every weight is nothing are copied as they are.
void GentleView::compose(const uint8_t* in, uint8_t* out)
{
    const size_t rowBytes = 3 * static_cast<size_t>(width_);
    // Each window's mean as its sum times a reciprocal on a scale of 2^16.
    const uint32_t shortPart = 65536u / static_cast<uint32_t>(inShort_);
    const uint32_t longPart = 65536u / static_cast<uint32_t>(kept_.size());
    auto levelAt = [&](int cx, int cy) {
        return levels_[std::clamp(cy, 0, cellsDown_ - 1) * cellsAcross_ + std::clamp(cx, 0, cellsAcross_ - 1)];
    };
    std::vector<float> across(cellsAcross_ + 1);
    for (int y = 0; y < height_; ++y) {
        const size_t start = static_cast<size_t>(y) * rowBytes;
        // Between the centres of the cells above and below, then of those left and right.
        const float fy = (static_cast<float>(y) + 0.5f) / cell - 0.5f;
        const int cy = static_cast<int>(fy + 1) - 1;
        const float ty = fy - static_cast<float>(cy);
        bool any = false;
        for (int cx = -1; cx < cellsAcross_; ++cx)
            any |= (across[cx + 1] = levelAt(cx, cy) + (levelAt(cx, cy + 1) - levelAt(cx, cy)) * ty) > 0;
        if (!any) {
            std::memcpy(out + start, in + start, rowBytes);
            continue;
        }
        for (int x = 0; x < width_; ++x) {
            const float fx = (static_cast<float>(x) + 0.5f) / cell - 0.5f;
            const int cx = static_cast<int>(fx + 1) - 1;
            const float level = across[cx + 1] + (across[cx + 2 > cellsAcross_ ? cx + 1 : cx + 2] - across[cx + 1]) *
                                                     (fx - static_cast<float>(cx));
            const int l = static_cast<int>(level * 256 + 0.5f);
            for (int c = 0; c < 3; ++c) {
                weights_[0][3 * x + c] = static_cast<uint16_t>(std::clamp(l, 0, 256));
                weights_[1][3 * x + c] = static_cast<uint16_t>(std::clamp(l - 256, 0, 256));
                weights_[2][3 * x + c] = static_cast<uint16_t>(std::clamp(l - 512, 0, 256));
                weights_[3][3 * x + c] = static_cast<uint16_t>(std::clamp(l - 768, 0, 256));
            }
        }
        const uint16_t* __restrict shortSum = shortSum_.data() + start;
        const uint16_t* __restrict longSum = longSum_.data() + start;
        const uint16_t* __restrict slow = slowMean_.data() + start;
        const uint8_t* __restrict from = in + start;
        uint8_t* __restrict to = out + start;
        const uint16_t* __restrict w0 = weights_[0].data();
        const uint16_t* __restrict w1 = weights_[1].data();
        const uint16_t* __restrict w2 = weights_[2].data();
        const uint16_t* __restrict w3 = weights_[3].data();
        const uint8_t* __restrict last = counter_.seen() + start;
        // In 32 bits, which the compiler steps eight components a vector.
        for (size_t i = 0; i < rowBytes; ++i) {
            const int32_t shortMean = static_cast<int32_t>((shortSum[i] * shortPart + 32768u) >> 16);
            const int32_t longMean = static_cast<int32_t>((longSum[i] * longPart + 32768u) >> 16);
            int32_t v = from[i] << 8;
            v += (shortMean - (v >> 8)) * w0[i];
            v += (longMean - (v >> 8)) * w1[i];
            v += ((slow[i] >> 8) - (v >> 8)) * w2[i];
            v += (last[i] - (v >> 8)) * w3[i];
            to[i] = static_cast<uint8_t>((v + 128) >> 8);
        }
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

// Toward the picture's mean colour, by contrast_.
void GentleView::lowerContrast(uint8_t* rgb) const
{
    const size_t pixels = static_cast<size_t>(width_) * height_;
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += rgb[3 * i + c];
    const int keep = static_cast<int>(contrast_ * 256 + 0.5f);
    int mean[3];
    for (int c = 0; c < 3; ++c)
        mean[c] = static_cast<int>(sum[c] / pixels) * (256 - keep);
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = static_cast<uint8_t>((rgb[3 * i + c] * keep + mean[c] + 128) >> 8);
}

// The cells a field over the limit covers any of weigh more: where a field is held, the blend
// between weights lies outside it.
void GentleView::raise(const std::vector<FlashCounter::Rect>& over)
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
            levels_[c] = std::min(most, levels_[c] + raiseBy);
}

bool GentleView::stripedPicture(const uint8_t* rgb)
{
    const size_t pixels = static_cast<size_t>(width_) * height_;
    for (size_t i = 0; i < pixels; ++i)
        luminance_[i] = luminanceOf(rgb + 3 * i);
    return stripes_.striped(luminance_.data());
}

// Where the show's picture is striped, the goal is a contrast at which ours is not: lower each
// look it still is, back to the full once the show's is not.
void GentleView::followStripes(const uint8_t* in, uint8_t* out, float seconds)
{
    if (picturesSeen_ % stripeLooks == 0) {
        if (!stripedPicture(in))
            contrastGoal_ = 1.0f;
        else if (contrast_ <= contrastGoal_ && stripedPicture(out))
            contrastGoal_ = std::max(contrastFloor, std::min(contrastGoal_, contrast_) * 0.7f);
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
    followSlowly(seconds);
    compose(shown.data(), rgb);
    followStripes(shown.data(), rgb, seconds);
    if (contrast_ < 1.0f)
        lowerContrast(rgb);
    counter_.look(rgb);
    // Each round weighs the fields over the limit more, until none is or all are at the long mean.
    for (std::vector<FlashCounter::Rect> over = counter_.overLimit(microseconds, limit_); !over.empty();
         over = counter_.overLimit(microseconds, limit_)) {
        const std::vector<float> before = levels_;
        raise(over);
        if (levels_ == before)
            break;
        followSlowly(0.0f);
        compose(shown.data(), rgb);
        if (contrast_ < 1.0f)
            lowerContrast(rgb);
        counter_.look(rgb);
    }
    limit_ = limitNow(counter_.take(microseconds), microseconds);
    lastTime_ = microseconds;
    ++picturesSeen_;
    return std::memcmp(rgb, shown.data(), shown.size()) != 0;
}

}  // namespace safety
