// velk's command line. The options are taken out first; whatever is left counts as before: any
// argument at all opens the sound set-up.
#pragma once

#include <string>

struct ShowOptions {
    bool help = false;
    bool version = false;
    std::string dataDirectory;  // --data DIR; empty: the working directory, then the installed data
    int scene = 1;              // --scene N
    bool fullscreen = false;    // --fullscreen
    bool gentle = false;        // --gentle
    int windowWidth = 0;        // --window WxH; 0: the window's own choice
    int windowHeight = 0;
    // How 70 refreshes a second meet the display's rate.
    bool blend = false;           // --motion blend (else nearest)
    bool desktopRefresh = false;  // --refresh desktop (else auto)
    bool vrr = false;             // --vrr
    int volume = 100;           // --volume N, 0..100 percent of the song's own loudness
    bool noSound = false;       // --no-sound: the silent output, no set-up
    std::string audioDevice;    // --audio-device NAME: that output, no set-up
    bool listAudioDevices = false;  // --list-audio-devices
    int otherArguments = 0;     // arguments that are none of the options
    std::string firstOther;     // the first of them
    std::string error;          // a recognised option with a missing or bad value
};

ShowOptions parseShowOptions(int argc, const char* const* argv);

// The line velk writes for arguments that are none of the options, before the set-up they open
// (outputChosen: --no-sound or --audio-device took its place); empty without any.
std::string otherArgumentNote(const ShowOptions& options, bool outputChosen);

// A scene number 1..11 from text; false for anything else.
bool parseSceneNumber(const char* text, int& scene);

// velk's --help text; the programs' version number, which every --version prints.
extern const char* const showUsage;
const char* versionNumber();
