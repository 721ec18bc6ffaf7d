// The web back end: the frame buffer on the page's canvas (web/page.js scales it to 4:3, sharp),
// keys from the page, and the web sound kit. Everything runs on the page's main thread; the
// show's blocking waits become yields to the browser (the build uses ASYNCIFY).
// Alt+Enter toggles fullscreen; F12 saves a screenshot; Pause or P holds picture and music
// together until pressed again (Esc still ends the show, and the pause). While the show's clock
// runs, the page asks on each animation frame for the picture to paint (paint): paced as the
// window is.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "safety/gentle.h"
#include "platform/display_pacer.h"
#include "platform/platform.h"
#include "platform/web/web_kit.h"

namespace platform {

// 320x200 palette indices to RGBA bytes, as a canvas takes them.
void expandFrameRgba(const uint8_t* pixels, const uint8_t* palette, uint32_t* rgba);

class WebMachine : public Machine {
public:
    void graphicsMode(bool on) override;
    void present(const uint8_t* pixels, const uint8_t* palette) override;
    bool keyWaiting() override { return !keys_.empty(); }
    uint8_t readKey() override;
    void waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen) override;
    SoundKit& soundKit() override { return kit_; }

    // The picture through the gentle view (safety/gentle.h) from now on; main sets it.
    void useGentleView() { gentle_ = std::make_unique<safety::GentleView>(); }
    bool gentle() const { return gentle_ != nullptr; }
    // The two pictures around each animation frame mixed (platform/pacing.h); main sets it.
    void useBlend() { pacer_.setMotion(Motion::blend); }
    bool blend() const { return pacer_.motion() == Motion::blend; }

    // An animation frame of a display of hz frames a second begins: its picture goes to the page
    // when it differs from the one there.
    void paint(double hz);

    // A key from the page (web/page.js, which keeps Tab for its own controls), as a DOM
    // KeyboardEvent names it; false when it is not the show's.
    bool keyDown(const char* key, bool alt, bool ctrlOrMeta, bool repeat);

private:
    void waitForPaint();
    void setPaused(bool on);

    void toPage(const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb);

    std::deque<uint8_t> keys_;
    uint32_t rgba_[320 * 200] = {};
    bool fresh_ = false;  // rgba_ holds a picture the page has not had
    std::unique_ptr<safety::GentleView> gentle_;
    uint8_t gentleRgb_[320 * 200 * 3] = {};
    bool clockSeen_ = false;  // the show has waited for a refresh: loading is over
    DisplayPacer pacer_{Motion::nearest, [this](const uint8_t* pixels, const uint8_t* palette, const uint8_t* rgb) {
                            toPage(pixels, palette, rgb);
                        }};
    uint64_t vblank_ = 0;
    bool paused_ = false;
    WebSoundKit kit_;
};

}  // namespace platform
