#include "platform/web/web_machine.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "safety/colour.h"

// The page's side (web/page.js) is Module.velkPage.
EM_JS(void, pageGraphicsMode, (bool on), { Module.velkPage.graphicsMode(on); });
EM_JS(void, pageShow, (const uint32_t* rgba), {
    Module.velkPage.show(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});
EM_JS(void, pageShowStarted, (), { Module.velkPage.showStarted(); });
EM_JS(void, pagePaint, (const uint32_t* rgba), {
    Module.velkPage.paintNow(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});
EM_JS(void, pageToggleFullscreen, (), { Module.velkPage.toggleFullscreen(); });
EM_JS(void, pageScreenshot, (), { Module.velkPage.screenshot(); });
// Whether the browser has painted since the request (web/page.js).
EM_JS(void, pageRequestPaint, (), { Module.velkPage.requestPaint(); });
EM_JS(bool, pagePainted, (), { return Module.velkPage.painted(); });
// The page offers its own ways to answer while the show waits for a key, and while it is paused.
EM_JS(void, pageKeyWanted, (bool on), { Module.velkPage.keyWanted(on); });
EM_JS(void, pagePaused, (bool on), { Module.velkPage.paused(on); });

namespace platform {

namespace {

constexpr int pictureSize = 320 * 200;

// Keys the show reads as a DOS keyboard gives them: one code, or 0 and then the scan code.
struct NamedKey {
    const char* name;
    uint8_t code;
    bool extended;
};
constexpr NamedKey namedKeys[] = {
    {"Escape", 27, false},   {"Enter", 13, false},    {"Backspace", 8, false},
    {"ArrowUp", 72, true},   {"ArrowDown", 80, true}, {"ArrowLeft", 75, true},  {"ArrowRight", 77, true},
    {"Home", 71, true},      {"End", 79, true},       {"PageUp", 73, true},     {"PageDown", 81, true},
    {"Insert", 82, true},    {"Delete", 83, true},    {"F1", 59, true},         {"F2", 60, true},
    {"F3", 61, true},        {"F4", 62, true},        {"F5", 63, true},         {"F6", 64, true},
    {"F7", 65, true},        {"F8", 66, true},        {"F9", 67, true},         {"F10", 68, true},
    {"F11", 133, true},
};

}  // namespace

void expandFrameRgba(const uint8_t* pixels, const uint8_t* palette, uint32_t* rgba)
{
    // Little-endian words: red in the first byte, opaque alpha in the last.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | safety::widen(palette[3 * i + 2]) << 16 | safety::widen(palette[3 * i + 1]) << 8 |
                     safety::widen(palette[3 * i]);
    for (int i = 0; i < pictureSize; ++i)
        rgba[i] = colours[pixels[i]];
}

void WebMachine::graphicsMode(bool on)
{
    pageGraphicsMode(on);
}

void WebMachine::present(const uint8_t* pixels, const uint8_t* palette)
{
    // The gentle view looks at every picture the show presents, timed by the show's clock (see
    // LiveMachine).
    const uint8_t* rgb = nullptr;
    if (gentle_) {
        safety::expandRgb(pixels, palette, pictureSize, gentleRgb_);
        if (gentle_->limit(gentleRgb_, safety::refreshTime(static_cast<uint32_t>(kit_.ticks()))))
            rgb = gentleRgb_;
    }
    pacer_.picture(static_cast<uint32_t>(kit_.ticks()), pixels, palette, rgb);
    // Until the show waits for refreshes (the loading screen's preparations), nothing else lets
    // the page paint each step.
    if (!clockSeen_) {
        if (fresh_)
            pageShow(rgba_);
        fresh_ = false;
        waitForPaint();
    }
}

void WebMachine::toPage(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb)
{
    if (rgb) {
        for (int i = 0; i < pictureSize; ++i)
            rgba_[i] = 0xFF000000u | rgb[3 * i + 2] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i];
    } else {
        expandFrameRgba(pixels, palette, rgba_);
    }
    fresh_ = true;
}

void WebMachine::paint(double hz)
{
    if (!clockSeen_)
        return;
    pacer_.setDisplay(std::clamp(hz, 1.0, 1000.0), false);
    pacer_.showAt(vblank_++, DisplayPacer::Clock::now());
    if (fresh_)
        pagePaint(rgba_);
    fresh_ = false;
}

// Sleeps until the browser has painted, or 100 ms should it not paint at all (a hidden tab).
void WebMachine::waitForPaint()
{
    pageRequestPaint();
    for (int ms = 0; ms < 100 && !pagePainted(); ++ms)
        emscripten_sleep(1);
}

bool WebMachine::keyDown(const char* key, bool alt, bool ctrlOrMeta, bool repeat)
{
    if (std::strcmp(key, "Enter") == 0 && alt) {
        pageToggleFullscreen();
        return true;
    }
    if (std::strcmp(key, "F12") == 0) {
        pageScreenshot();
        return true;
    }
    if (ctrlOrMeta)
        return false;  // the browser's shortcuts
    if (std::strcmp(key, "Pause") == 0 || std::strcmp(key, "p") == 0 || std::strcmp(key, "P") == 0) {
        if (!repeat)
            setPaused(!paused_);
        return true;
    }
    if (std::strcmp(key, "Escape") == 0)
        setPaused(false);
    else if (paused_)
        return true;  // the show does not see keys pressed while it stands still
    for (const NamedKey& named : namedKeys) {
        if (std::strcmp(key, named.name) != 0)
            continue;
        if (named.extended)
            keys_.push_back(0);
        keys_.push_back(named.code);
        return true;
    }
    // A printable character: its code, as typed.
    const auto first = static_cast<unsigned char>(key[0]);
    if (first >= 32 && first < 127 && key[1] == '\0') {
        keys_.push_back(first);
        return true;
    }
    return false;
}

void WebMachine::setPaused(bool on)
{
    if (on == paused_)
        return;
    paused_ = on;
    kit_.pause(on);
    pagePaused(on);
}

uint8_t WebMachine::readKey()
{
    if (keys_.empty()) {
        pageKeyWanted(true);
        while (keys_.empty()) {
            kit_.service();
            emscripten_sleep(10);
        }
        pageKeyWanted(false);
    }
    const uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
}

void WebMachine::waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen)
{
    if (!clockSeen_) {
        clockSeen_ = true;
        pacer_.setDisplay(60, false);  // until the page has measured its frames
        pageShowStarted();
    }
    for (;;) {
        // Paused, the clock stands still: only the page (a key, a control) moves things on.
        while (paused_)
            emscripten_sleep(20);
        const double untilNext = kit_.service();
        if (count.load() != seen) {
            pacer_.ticked(count.load(), DisplayPacer::Clock::now());
            break;
        }
        // Sleep until the next refresh ends; at least 1 ms, so that a late audio clock is waited
        // for without spinning.
        emscripten_sleep(static_cast<unsigned>(std::clamp(std::ceil(untilNext), 1.0, 1000.0 / 70)));
    }
}

}  // namespace platform
