// The seam between the show and the machine. The show's code reaches the display, the keyboard,
// the refresh clock and the module player only through this interface; a back end (live: SDL2
// window and audio with libxmp; virtual: no window, no sound card, deterministic refreshes) is
// chosen once at start-up with useMachine.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kit_codes.h"

namespace platform {

// The sound kit's operations, in the order the show calls them (music/soundkit.cpp). Every
// operation but the dialogue returns a result code: kitOk or one of platform/kit_codes.h.
class SoundKit {
public:
    virtual ~SoundKit() = default;

    struct Status {
        uint32_t position;  // order-list index of the row the listener hears
        uint32_t row;       // its row, 0..63
    };

    virtual void setDefaults() = 0;         // musicSetup, first: 44,100 Hz, 70 Hz, display sync on
    virtual int detect(int& output) = 0;    // musicSetup: the output detection chose
    virtual bool isNoSound(int output) const = 0;  // musicSetup: whether that is the silent one
    virtual bool setupDialogue() = 0;       // musicSetup, when needed: true confirmed, false cancelled
    // musicStart, first: measures the refresh period for the timer (the kit keeps it);
    // synchronised false when the clock cannot hold a steady refresh (the show then warns, and
    // the clock runs on a plain 70 Hz timer).
    virtual int measureRefresh(bool& synchronised) = 0;
    virtual int initialise() = 0;                  // musicStart: opens the chosen output
    virtual int loadModule(const char* path) = 0;  // musicStart: the plain file "velk.s3m"
    // musicStart, after the scenes are prepared: from now until close, tick once per refresh on
    // the kit's clock (a thread of its own in the live back end).
    virtual int startRefreshTimer(void (*tick)()) = 0;
    // musicStart, before play when the show starts at a later scene: where the song begins.
    virtual void startAt(Status start) = 0;
    // musicStart, for a later scene: the song's speed (ticks per row) and tempo at its start.
    virtual int songPace(int& speed, int& tempo) = 0;
    virtual int play() = 0;                 // musicStart, last: from the first position, row 0, or startAt's
    virtual int status(Status& out) = 0;    // updateSongStatus: a consistent pair
    virtual int stop() = 0;                 // musicStop
    virtual int freeModule() = 0;           // musicStop
    virtual int close() = 0;                // musicStop: no tick after this returns
};

class Machine {
public:
    virtual ~Machine() = default;

    // setVideoMode: true opens the 320x200 picture, false returns to the text console.
    virtual void graphicsMode(bool on) = 0;
    // Shows 64,000 palette indices through 768 bytes of 6-bit components. Called by waitFrame
    // before it sleeps and by the loading screen after each step; it also services window events.
    virtual void present(const uint8_t* pixels, const uint8_t* palette) = 0;
    // Keyboard: keyWaiting never blocks; readKey waits for one code (extended keys give 0, then
    // their scan code).
    virtual bool keyWaiting() = 0;
    virtual uint8_t readKey() = 0;
    // waitFrame: returns once count differs from seen, sleeping (not spinning) until the refresh
    // clock's tick has moved it on.
    virtual void waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen) = 0;
    virtual SoundKit& soundKit() = 0;
    // The show has written text to the screen (the refresh warning) and waits for a key: a back
    // end whose picture hides the terminal shows it there too, until the next picture.
    virtual void showText(const char*) {}
};

// The back end in use; the show calls machine() everywhere, main() and tests call useMachine once.
Machine& machine();
void useMachine(Machine& m);

}  // namespace platform
