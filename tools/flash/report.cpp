/*
 * Turns a finished Analysis into three outputs: a CSV table, a text summary and a PNG plot. The
 * CSV and the plot walk the per-refresh reports, while the summary works from the ranges that
 * failing() and patterns() return. The analysis is only read, so the three can be called in any
 * order once the last picture has been added. Counts arrive as transitions and are halved only on
 * output, in floating point, so 7 transitions show as 3.5 flashes.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/font.h"
#include "files/png_writer.h"
#include "files/whole_file.h"

namespace flash {

namespace {

double seconds(uint32_t refresh) { return refresh / static_cast<double>(safety::refreshesPerSecond); }

// The pattern must take exactly two doubles. Text beyond 63 characters is cut off, so keep
// patterns short.
std::string format(const char* pattern, double a, double b)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string describe(const Analysis::Range& range, const SceneName& sceneName)
{
    std::string scenes;
    for (int scene : range.scenes)
        scenes += (scenes.empty() ? "" : ", ") + std::to_string(scene) + " (" + sceneName(scene) + ")";
    // Both ends of a range are inclusive, so the end time is that of the refresh after the last; a
    // range of one refresh still shows a length of one refresh.
    return "refreshes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
           format(" (%.2f-%.2f s), ", seconds(range.first), seconds(range.last + 1)) +
           (range.scenes.size() > 1 ? "scenes " : "scene ") + scenes;
}

}  // namespace

bool writeCsv(const std::string& path, const Analysis& analysis)
{
    files::WholeFile out(path);
    std::FILE* f = out.file();
    if (!f)
        return false;
    bool written = std::fputs(csvHeader, f) >= 0 && std::fputc('\n', f) != EOF;
    // A failed line leaves written false for good, though the loop runs on. The limit is tested
    // before extended, so a refresh with both reads "fail".
    for (const RefreshReport& r : analysis.refreshes())
        written &= std::fprintf(f, "%u,%.3f,%d,%d,%d,%.1f,%.1f,%.3f,%s,%s\n", r.refresh, seconds(r.refresh), r.scene,
                                r.general, r.red, r.general / 2.0, r.red / 2.0, r.share,
                                r.overLimit() ? "fail" : r.extended ? "extended" : "pass",
                                r.pattern ? "stripes" : "") > 0;
    // The flush brings out errors in lines still buffered, such as a full disk, before commit is
    // told whether the content is complete.
    return out.commit(written && std::fflush(f) == 0);
}

std::string summary(const Analysis& analysis, const SceneName& sceneName)
{
    const std::vector<Analysis::Range> failing = analysis.failing();
    std::string text;
    if (failing.empty()) {
        text = "passes: nowhere more than three flashes a second over a quarter of a 10-degree field, nor "
               "extended flashing (" + std::to_string(analysis.refreshes().size()) + " refreshes)\n";
    } else {
        size_t count = 0;
        // Both ends count: a range 10-12 adds 3.
        for (const Analysis::Range& range : failing)
            count += range.last - range.first + 1;
        text = "fails at " + std::to_string(count) + " of " + std::to_string(analysis.refreshes().size()) +
               " refreshes: more than three flashes a second over a quarter of a 10-degree field, or extended "
               "flashing\n";
        // The general and red maxima are each taken over the whole range, so they may come from
        // different refreshes.
        for (const Analysis::Range& range : failing)
            text += "  " + describe(range, sceneName) + ": up to " + std::to_string(range.general) + " general and " +
                    std::to_string(range.red) + " red transitions a second" +
                    format(" (%.1f and %.1f flashes)", range.general / 2.0, range.red / 2.0) +
                    (range.extended ? ", extended flashing" : "") + "\n";
    }
    // Patterns are warnings, listed whether the verdict above is a pass or a fail.
    const std::vector<Analysis::Range> patterns = analysis.patterns();
    text += patterns.empty() ? "no regular pattern (striking stripes over a quarter of the picture for half a second)\n"
                             : "regular patterns (striking stripes over a quarter of the picture for half a second):\n";
    for (const Analysis::Range& range : patterns)
        text += "  " + describe(range, sceneName) + "\n";
    return text;
}

bool writePlot(const std::string& path, const Analysis& analysis)
{
    const std::vector<RefreshReport>& refreshes = analysis.refreshes();
    // xOf divides by the number of refreshes, so an empty analysis has to leave here; no picture
    // is written.
    if (refreshes.empty())
        return false;
    constexpr int width = 1400;
    constexpr int height = 360;
    constexpr int left = 40;
    constexpr int top = 24;
    constexpr int bottom = height - 30;
    // The scale reaches at least 8, which keeps the limit line well inside the plot. Halves round
    // up: 17 transitions make it 9, so a bar of 8.5 fits.
    int most = 8;
    for (const RefreshReport& r : refreshes)
        most = std::max({most, (r.general + 1) / 2, (r.red + 1) / 2});
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
    // Clips to the picture, so callers may draw past the edges; colours are 0xRRGGBB.
    auto put = [&](int x, int y, uint32_t colour) {
        if (x < 0 || x >= width || y < 0 || y >= height)
            return;
        uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = colour >> 16 & 255;
        p[1] = colour >> 8 & 255;
        p[2] = colour & 255;
    };
    auto text = [&](const std::string& words, int x, int y, uint32_t colour) {
        font::forEachTextPixel(words, x, y, 1, [&](int px, int py) { put(px, py, colour); });
    };
    const int span = width - left - 10;
    // Spreads the refreshes over 1350 columns; in a long sequence several share one.
    auto xOf = [&](size_t i) { return left + static_cast<int>(i * span / refreshes.size()); };
    // Rows count downwards: with most at 8, three flashes lie 114 pixels above bottom, at row 216.
    auto yOf = [&](double flashes) { return bottom - static_cast<int>(flashes * (bottom - top) / most); };
    // The scenes as bands, numbered at the top; failing refreshes marked along the bottom.
    for (size_t i = 0; i < refreshes.size(); ++i)
        for (int x = xOf(i); x < std::max(xOf(i) + 1, xOf(i + 1)); ++x) {
            for (int y = top; y <= bottom; ++y)
                put(x, y, refreshes[i].scene % 2 ? 0x262a33 : 0x181a20);
            // Only failing refreshes draw here, so a passing one sharing the column can't erase
            // the mark.
            for (int y = bottom + 2; y < bottom + 6 && refreshes[i].fails(); ++y)
                put(x, y, 0xff3030);
        }
    for (size_t i = 0; i < refreshes.size(); ++i)
        if (i == 0 || refreshes[i - 1].scene != refreshes[i].scene)
            text(std::to_string(refreshes[i].scene), xOf(i) + 3, top + 3, 0x9098a8);
    for (int f = 0; f <= most; ++f) {
        for (int x = left - 4; x < left; ++x)
            put(x, yOf(f), 0x9098a8);
        // Six pixels a character align the labels on the right: "8" starts at x 26, "10" at 20.
        text(std::to_string(f), left - 8 - 6 * static_cast<int>(std::to_string(f).size()), yOf(f) - 3, 0x9098a8);
    }
    for (size_t s = 0; s * safety::refreshesPerSecond < refreshes.size(); s += 10) {
        const int x = xOf(s * safety::refreshesPerSecond);
        for (int y = bottom; y < bottom + 8; ++y)
            put(x, y, 0x9098a8);
        text(std::to_string(s) + "S", x + 2, bottom + 10, 0x9098a8);
    }
    text("FLASHES A SECOND (THE SECOND ENDING THERE): GENERAL GREY, RED RED; SCENES AS BANDS", left, 8, 0xe0e0e0);
    // Each column the most of the refreshes it stands for: general as a bar, red as a line.
    std::vector<int> general(width, 0), red(width, -1);
    // Taking the maximum keeps a short peak visible where many refreshes fall in one column.
    for (size_t i = 0; i < refreshes.size(); ++i) {
        general[xOf(i)] = std::max(general[xOf(i)], refreshes[i].general);
        red[xOf(i)] = std::max(red[xOf(i)], refreshes[i].red);
    }
    for (int x = left; x < left + span; ++x) {
        for (int y = yOf(general[x] / 2.0); y < bottom && general[x] > 0; ++y)
            put(x, y, y == yOf(general[x] / 2.0) ? 0xffffff : 0x8890a0);
        // Drawn after the bar, two pixels thick, so red stays visible over general.
        if (red[x] > 0)
            for (int y = yOf(red[x] / 2.0) - 1; y <= yOf(red[x] / 2.0); ++y)
                put(x, y, 0xff4040);
    }
    // Drawn over the bars so that they can't hide it. The 3 is written out here, while overLimit()
    // uses safety::transitionLimit, so a change to one needs the other.
    for (int x = left; x < left + span; ++x)
        put(x, yOf(3), 0xffa020);
    text("LIMIT 3", left + span - 44, yOf(3) - 10, 0xffa020);
    return files::writeRgbPng(path, width, height, rgb.data());
}

}  // namespace flash
