// The show's side of the sound kit: start-up, shut-down and the kit's error report.
#pragma once

#include "platform/kit_codes.h"

// The message of a result code ("Undefined error" for codes outside the table).
const char* soundKitMessage(int code);

// Shuts down what of the kit has been started, writes "Sound Error: <message>" to standard error
// and ends the process with status 255.
[[noreturn]] void soundKitFailure(int code);

// Defaults, detection and, with any argument or without a usable output, the set-up dialogue.
void musicSetup(int argumentCount);
// Refresh measurement (with its warning), initialise, load "velk.s3m", prepareScenes, the refresh
// timer with frameTick, playback.
void musicStart();
// Stop, free, close.
void musicStop();
