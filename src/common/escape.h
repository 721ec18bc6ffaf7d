// Esc handling: the scene loops poll it, the scene sequence and the loading screen's end read it.
#pragma once

#include <cstdint>

// 1 once Esc has been read; never cleared.
extern uint8_t escapeRequested;

// Reads at most one waiting key code; code 27 sets escapeRequested.
void pollEscape();
// Reads every waiting key code (after loading); code 27 sets escapeRequested.
void drainKeys();
