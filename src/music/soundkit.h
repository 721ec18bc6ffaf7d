// The show's side of the sound kit: start-up, shut-down and the kit's error report.
#pragma once

// The kit's result codes used by our kits (the message table has all of them).
enum SoundKitCode : int {
    kitOk = 0,
    kitUndefinedError = 1,
    kitOutOfMemory = 2,
    kitUnableToOpen = 13,
    kitUnableToRead = 14,
    kitInvalidModule = 15,
    kitHardwareFailure = 21,
    kitInvalidArguments = 22,
    kitFileDoesNotExist = 23,
    kitAccessDenied = 25,
    kitUnexpectedEof = 29,
    kitDeviceNotAvailable = 40,
    kitDeviceBusy = 41,
};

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
