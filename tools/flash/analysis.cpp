/*
 * Turns a stream of RGB frames into one report per refresh, then condenses those reports into
 * ranges of consecutive refreshes. Frames must arrive in order through add, because the flash
 * counts, the busy totals and the stripe run all carry over from one call to the next. failing and
 * patterns only read the stored reports, through the shared ranges helper.
 */
#include "analysis.h"

#include <algorithm>

namespace flash {

namespace {

constexpr uint32_t stripeLooks = 5;  // refreshes from one look for stripes to the next

}  // namespace

Analysis::Analysis(int width, int height) : counter_(width, height), stripes_(width, height) {}

void Analysis::add(const uint8_t* rgb, int scene)
{
    counter_.look(rgb);
    const uint32_t refresh = counter_.refresh();
    // Between looks striped_ keeps its last answer, so one look decides for every refresh up to
    // the next.
    if (refresh % stripeLooks == 0)
        striped_ = stripes_.striped(counter_.luminance());
    const safety::FlashCounter::Second second = counter_.take(safety::refreshTime(refresh));
    RefreshReport report{refresh, scene, second.transitions[safety::generalFlash],
                         second.transitions[safety::redFlash], second.share, false, false};
    // Each kind's busy seconds among the last five, this one's in and the one leaving out.
    for (int kind : {safety::generalFlash, safety::redFlash}) {
        auto busy = [&](const RefreshReport& r) { return (kind == safety::generalFlash ? r.general : r.red) >= busyTransitions; };
        busy_[kind] += busy(report);
        // The new report is not stored yet, so this index is the one just leaving: with a window
        // of 300, report 300 drops report 0 and leaves 1 to 300 counted.
        if (refreshes_.size() >= busyWindow)
            busy_[kind] -= busy(refreshes_[refreshes_.size() - busyWindow]);
        report.extended |= busy_[kind] > busyMost;
    }
    refreshes_.push_back(report);
    // Counted after the push, since the back-marking below includes the current report.
    stripedSince_ = striped_ ? stripedSince_ + 1 : 0;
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
    for (const RefreshReport& r : refreshes) {
        if (!chosen(r))
            continue;
        // A gap in refresh numbers starts a new range: 7, 8, 10 gives 7 to 8 and 10 to 10.
        if (out.empty() || out.back().last + 1 != r.refresh)
            out.push_back({r.refresh, r.refresh, 0, 0, false, {}});
        Analysis::Range& range = out.back();
        range.last = r.refresh;
        range.general = std::max(range.general, r.general);
        range.red = std::max(range.red, r.red);
        range.extended |= r.extended;
        // Only immediate repeats are dropped, so scenes 1, 1, 2, 1 are listed as 1, 2, 1.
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
