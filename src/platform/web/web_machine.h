// The web back end: the frame buffer on the page's canvas (web/page.js scales it to 4:3, sharp),
// keys from the page, and the web sound kit. Everything runs on the page's main thread; the
// show's blocking waits become yields to the browser (the build uses ASYNCIFY).
// Alt+Enter toggles fullscreen; F12 saves a screenshot.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "safety/gentle.h"
#include "platform/platform.h"
#include "platform/web/web_kit.h"

namespace platform {

// 320x200 palette indices to RGBA bytes, as a canvas takes them.
void expandFrameRgba(const uint8_t* pixels, const uint8_t* palette, uint32_t* rgba);

class WebMachine : public Machine {
public:
    WebMachine();

    void graphicsMode(bool on) override;
    void present(const uint8_t* pixels, const uint8_t* palette) override;
    bool keyWaiting() override { return !keys_.empty(); }
    uint8_t readKey() override;
    void waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen) override;
    SoundKit& soundKit() override { return kit_; }

    // The picture through the gentle view (safety/gentle.h) from now on; main sets it.
    void useGentleView() { gentle_ = std::make_unique<safety::GentleView>(); }
    bool gentle() const { return gentle_ != nullptr; }

    // A key from the page, as a DOM KeyboardEvent names it; false when it is not the show's.
    bool keyDown(const char* key, bool alt, bool ctrlOrMeta);

private:
    void waitForPaint();

    std::deque<uint8_t> keys_;
    bool pictureShown_ = false;
    uint8_t shownPixels_[320 * 200] = {};
    uint8_t shownPalette_[768] = {};
    uint32_t rgba_[320 * 200] = {};
    std::unique_ptr<safety::GentleView> gentle_;
    uint8_t gentleRgb_[320 * 200 * 3] = {};
    bool clockSeen_ = false;  // the show has waited for a refresh: loading is over
    WebSoundKit kit_;
};

}  // namespace platform
