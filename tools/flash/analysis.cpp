#include "analysis.h"

#include <algorithm>
#include <cstdio>

namespace flash {

namespace {

// A quarter of the picture is four of its sixteen tiles.
constexpr int tilesAcross = 4;
constexpr int tilesDown = 4;
constexpr int lineStep = 4;
constexpr uint32_t stripeLooks = 5;  // refreshes from one look for stripes to the next
constexpr uint32_t patternRefreshes = safety::refreshesPerSecond / 2;

// Whether a line of luminances shows more than five light-dark pairs of regular stripes: over
// ten turns of 0.1 or more (the darker side below 0.8), no pair wider than twice the narrowest.
template <class Luminance>
bool stripedLine(Luminance l, int count)
{
    safety::Swing swing{l(0), l(0), 0};
    int turns = 0;
    int last[2] = {-1, -1};  // the last turn each way
    int shortest = count;
    int longest = 0;
    for (int i = 1; i < count; ++i) {
        if (const int turn = safety::luminanceSwing(swing, l(i)); turn != 0) {
            int& before = last[turn > 0];
            if (before >= 0) {
                shortest = std::min(shortest, i - before);
                longest = std::max(longest, i - before);
            }
            before = i;
            ++turns;
        }
    }
    return turns > 10 && longest <= 2 * shortest;
}

}  // namespace

Analysis::Analysis(int width, int height) : counter_(width, height) {}

// Tiles where most lines across or down (every fourth of them looked at) are striped; a quarter
// of the picture of them. Between look and take.
bool Analysis::striped() const
{
    const int width = counter_.width();
    const int height = counter_.height();
    auto at = [&](int x, int y) { return counter_.luminance(y * width + x); };
    int tiles = 0;
    for (int ty = 0; ty < tilesDown; ++ty)
        for (int tx = 0; tx < tilesAcross; ++tx) {
            const int x0 = tx * width / tilesAcross;
            const int x1 = (tx + 1) * width / tilesAcross;
            const int y0 = ty * height / tilesDown;
            const int y1 = (ty + 1) * height / tilesDown;
            int rows = 0;
            int columns = 0;
            int lines = 0;
            for (int y = y0; y < y1; y += lineStep, ++lines)
                rows += stripedLine([&](int i) { return at(x0 + i, y); }, x1 - x0);
            for (int x = x0; x < x1; x += lineStep)
                columns += stripedLine([&](int i) { return at(x, y0 + i); }, y1 - y0);
            tiles += 2 * rows > lines || 2 * columns > (x1 - x0 + lineStep - 1) / lineStep;
        }
    return 4 * tiles >= tilesAcross * tilesDown;
}

void Analysis::add(const uint8_t* rgb, int scene)
{
    counter_.look(rgb);
    if (counter_.refresh() % stripeLooks == 0)
        stripes_ = striped();
    const uint32_t refresh = counter_.refresh();
    const safety::FlashCounter::Second second = counter_.take(safety::refreshTime(refresh));
    stripedSince_ = stripes_ ? stripedSince_ + 1 : 0;
    refreshes_.push_back({refresh, scene, second.transitions[safety::generalFlash],
                          second.transitions[safety::redFlash], second.share, false});
    // Stripes held for half a second: the warning covers them from their start.
    if (stripedSince_ == patternRefreshes)
        for (uint32_t i = 0; i < patternRefreshes; ++i)
            refreshes_[refreshes_.size() - 1 - i].pattern = true;
    else if (stripedSince_ > patternRefreshes)
        refreshes_.back().pattern = true;
}

namespace {

template <class Chosen>
std::vector<Analysis::Range> ranges(const std::vector<RefreshReport>& refreshes, Chosen chosen)
{
    std::vector<Analysis::Range> out;
    for (size_t i = 0; i < refreshes.size(); ++i) {
        const RefreshReport& r = refreshes[i];
        if (!chosen(r))
            continue;
        if (out.empty() || out.back().last + 1 != r.refresh)
            out.push_back({r.refresh, r.refresh, 0, 0, {}});
        Analysis::Range& range = out.back();
        range.last = r.refresh;
        range.general = std::max(range.general, r.general);
        range.red = std::max(range.red, r.red);
        if (range.scenes.empty() || range.scenes.back() != r.scene)
            range.scenes.push_back(r.scene);
    }
    return out;
}

}  // namespace

std::vector<Analysis::Range> Analysis::failing() const
{
    return ranges(refreshes_, [](const RefreshReport& r) { return r.fails(); });
}

std::vector<Analysis::Range> Analysis::patterns() const
{
    return ranges(refreshes_, [](const RefreshReport& r) { return r.pattern; });
}

}  // namespace flash
