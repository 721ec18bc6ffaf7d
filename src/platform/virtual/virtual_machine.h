// The virtual back end: no window and no sound card. Each waitFrame advances a virtual clock by
// exactly one refresh (or by refreshesPerWait, to make a pass cost several), keys come from a
// script, and every presented picture goes to an optional sink.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include "platform/platform.h"
#include "platform/virtual/virtual_kit.h"

namespace platform {

struct VirtualOptions {
    // Refreshes each waitFrame lets pass.
    int refreshesPerWait = 1;
    // Key codes that become waiting when the virtual clock reaches the refresh (0 = from the start).
    std::multimap<uint32_t, uint8_t> keys;
    // Called with every presented picture and the refresh during which it is presented.
    std::function<void(uint32_t refresh, const uint8_t* pixels, const uint8_t* palette)> frameSink;
    VirtualSoundOptions sound;
};

class VirtualMachine : public Machine {
public:
    explicit VirtualMachine(VirtualOptions options = {});

    void graphicsMode(bool on) override { graphics_ = on; }
    void present(const uint8_t* pixels, const uint8_t* palette) override;
    bool keyWaiting() override;
    uint8_t readKey() override;
    void waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen) override;
    SoundKit& soundKit() override { return kit_; }
    const VirtualSoundKit& virtualKit() const { return kit_; }

    // Refreshes run so far.
    uint32_t refreshes() const { return refreshes_; }
    bool inGraphicsMode() const { return graphics_; }
    // Presentations so far (loading steps and waitFrame calls).
    int presentations() const { return presentations_; }
    VirtualOptions& options() { return options_; }

private:
    void deliverKeys();

    VirtualOptions options_;
    VirtualSoundKit kit_{options_.sound};
    bool graphics_ = false;
    uint32_t refreshes_ = 0;
    int presentations_ = 0;
    std::deque<uint8_t> waiting_;
};

}  // namespace platform
