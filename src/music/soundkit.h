// The show's side of the sound kit: start-up, shut-down and the kit's error report.
#pragma once

#include "platform/platform.h"

// The message of a result code ("Undefined error" for codes outside the table).
const char* soundKitMessage(int code);

// Shuts down what of the kit has been started, writes "Sound Error: <message>" to standard error
// and ends the process with status 255.
[[noreturn]] void soundKitFailure(int code);

// Defaults, detection and, with any argument or without a usable output, the set-up dialogue.
void musicSetup(int argumentCount);
// Refresh measurement (with its warning), initialise, load the song ("velk.s3m"), prepareScenes,
// the refresh timer with frameTick, playback from start.
void musicStart(const char* songPath = "velk.s3m", platform::SoundKit::Status start = {0, 0});
// Refreshes that one song position (64 rows) lasts at the loaded song's starting speed and tempo.
int32_t songPositionRefreshes();
// Stop, free, close.
void musicStop();
