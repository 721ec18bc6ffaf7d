// The live sound kit: the refresh clock on a thread of its own, ticking at 70 Hz.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/platform.h"

namespace platform {

class LiveSoundKit : public SoundKit {
public:
    // Called on the clock's thread right after each tick, so that waiters wake up.
    explicit LiveSoundKit(std::function<void()> afterTick) : afterTick_(std::move(afterTick)) {}
    ~LiveSoundKit() override;

    void setDefaults() override {}
    int detect(int& output) override;
    bool setupDialogue() override { return true; }
    int measureRefresh(bool& synchronised) override;
    int initialise() override { return 0; }
    int loadModule(const char*) override { return 0; }
    int startRefreshTimer(void (*tick)()) override;
    int play() override { return 0; }
    int status(Status& out) override;
    int stop() override { return 0; }
    int freeModule() override { return 0; }
    int close() override;
    bool isNoSound(int) const override { return false; }

private:
    std::function<void()> afterTick_;
    std::thread clock_;
    std::atomic<bool> running_{false};
};

}  // namespace platform
