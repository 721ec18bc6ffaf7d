// The sound kit's result codes that our kits return (music/soundkit.cpp has the message of every
// code, 0 to 43).
#pragma once

namespace platform {

enum KitCode : int {
    kitOk = 0,
    kitUndefinedError = 1,
    kitOutOfMemory = 2,
    kitUnableToOpen = 13,
    kitUnableToRead = 14,
    kitInvalidModule = 15,
    kitChannelsNotOpen = 20,
    kitHardwareFailure = 21,
    kitInvalidArguments = 22,
    kitFileDoesNotExist = 23,
    kitAccessDenied = 25,
    kitTooManyOpenFiles = 27,
    kitOutOfResources = 37,
    kitDeviceNotAvailable = 40,
};

}  // namespace platform
