/*
 * Turns the command line into a ShowOptions and holds the usage text and the version.
 * parseShowOptions walks the arguments once, reading numbers through parseCount and its wrappers,
 * and stops at the first error, which it leaves as text in options.error for the caller to print.
 * Arguments it does not know are no error: they are counted, and otherArgumentNote words the
 * message about them.
 */
#include "driver/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/scene_table.h"

#ifndef VELK_VERSION
// Stands in when the build defines no version, so that --version still prints something.
#define VELK_VERSION "unknown"
#endif

namespace {

// Whole decimal numbers from least to limit, nothing else in the text.
bool parseCount(const char* text, long limit, int& value, const char* stop = "", long least = 1)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would reject a good number.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // The first character must be a digit because strtol itself would accept leading spaces and a
    // sign. strchr also finds the terminator of stop: with the default empty stop only the end of
    // the text may follow the number, so "12a" fails, while with "x" an x may follow too. value is
    // untouched on failure.
    if (errno != 0 || !std::isdigit(static_cast<unsigned char>(text[0])) || number < least || number > limit ||
        std::strchr(stop, *end) == nullptr)
        return false;
    value = static_cast<int>(number);
    return true;
}

// "WxH", each side 1..16384.
bool parseWindowSize(const char* text, int& width, int& height)
{
    // For "1280x960" the width's number must stop at this x and the height's at the end of the
    // text. "1280 x960" fails on the space and "640x480x2" on the second x. The width may already
    // be set when the height is refused; the caller then reports an error.
    const char* x = std::strchr(text, 'x');
    return x && parseCount(text, 16384, width, "x") && parseCount(x + 1, 16384, height);
}

}  // namespace

// The ranges are written out here as plain text, while the scene limit that is enforced comes from
// sceneTable: a scene added there needs its line and the new limit here.
const char* const showUsage =
    "Usage: velk [OPTION]... [ANYTHING]\n"
    "Plays the show in a window, with sound: eleven scenes in step with the song.\n"
    "Any argument that is not one of the options opens the sound set-up first.\n"
    "\n"
    "Options:\n"
    "  --data DIR       read velk.dat and velk.s3m from DIR (default: the working directory\n"
    "                   when they are there, else the installed data)\n"
    "  --scene N        start at scene N (1..11), with the song where that scene comes in\n"
    "  --fullscreen     start in fullscreen\n"
    "  --window WxH     start with a window of W by H pixels\n"
    "  --gentle         show the picture gently: where a part of it would flash more than\n"
    "                   three times a second, it lowers the swing toward the last pictures'\n"
    "                   mean, and it lowers the contrast of striking stripes (the rings)\n"
    "  --motion MOTION  how the show's 70 pictures a second meet a display of another\n"
    "                   rate: nearest (the default) shows at each of the display's\n"
    "                   refreshes the picture due then; blend mixes the two pictures\n"
    "                   a refresh falls between, by time, for even motion (edges\n"
    "                   soften a little while things move)\n"
    "  --refresh RATE   in fullscreen: auto (the default) switches the display to\n"
    "                   70 Hz or a whole multiple (140, 210...) where it offers one,\n"
    "                   and back after; desktop keeps the desktop's rate\n"
    "  --vrr            for a display with adaptive sync (FreeSync, G-Sync): show each\n"
    "                   picture as it comes, 70 a second, without waiting for the\n"
    "                   display\n"
    "  --volume N       play the song at N percent (0..100, default 100)\n"
    "  --no-sound       play without sound (no set-up)\n"
    "  --audio-device NAME\n"
    "                   play through the output NAME, as --list-audio-devices lists it,\n"
    "                   or a driver's name for its default output (no set-up)\n"
    "  --list-audio-devices\n"
    "                   list the outputs' names and exit\n"
    "  --help           show this text and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Scenes (--scene N):\n"
    "   1  smoke columns, then the wobbling reveal\n"
    "   2  circling zoom window\n"
    "   3  ring interference\n"
    "   4  bouncing lens\n"
    "   5  polar fire\n"
    "   6  textured tunnel\n"
    "   7  balls over a tunnel animation\n"
    "   8  grid\n"
    "   9  greetings\n"
    "  10  smoothed 3D animation\n"
    "  11  closing dissolve\n"
    "\n"
    "Keys: Esc ends the show, Pause or P holds it until pressed again, Alt+Enter toggles\n"
    "fullscreen, F12 saves a screenshot into the working directory, - and + turn the\n"
    "sound down and up.\n"
    "\n"
    "Photosensitivity warning: the show flashes brightly: up to 8 flashes a second, red\n"
    "ones too, at the end of the polar fire (scene 5, about 84 to 85 s into the show), 4 to\n"
    "5 a second in the tunnel (scene 6, 87 to 97 s) and up to 10 a second in the grid\n"
    "(scene 8, 117 to 132 s), with sustained flashing from 77 to 95 s and from 117 to 132 s.\n"
    "The rings (scene 3, 31 to 38 s) fill the screen with high-contrast regular stripes, a\n"
    "pattern that can also trigger seizures; so, in parts, does the dot screen of the balls\n"
    "(scene 7). With --gentle the flashes are eased and the stripes' contrast lowered; the\n"
    "song, the scenes and their timing stay the same.\n"
    "\n"
    "Exit status: 0 after the show or Esc; 255 when the set-up is cancelled, the refresh warning\n"
    "is answered with Esc, or the sound fails (\"Sound Error: ...\"); 2 for a bad option;\n"
    "128 + the signal's number after Ctrl+C, SIGTERM or SIGHUP.\n";

const char* versionNumber() { return VELK_VERSION; }

// Scenes count from 1, so the table's size is itself a valid number; scene keeps its value when
// the text is refused.
bool parseSceneNumber(const char* text, int& scene)
{
    return parseCount(text, static_cast<long>(sceneTable.size()), scene);
}

ShowOptions parseShowOptions(int argc, const char* const* argv)
{
    ShowOptions options;
    // Stopping at the first error keeps its message from being replaced by that of a later
    // argument.
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string arg = argv[i];
        // Null when the option is the last argument.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Claims the next argument as the option's value and steps over it, even if it looks like
        // an option: "--data --help" reads from a directory named --help. It goes first in each
        // condition below, so that a null value is not used after it returns false.
        auto needs = [&](const char* what) {
            if (!value)
                options.error = arg + " needs " + what;
            ++i;
            return value != nullptr;
        };
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--gentle") {
            options.gentle = true;
        } else if (arg == "--data") {
            // An empty directory is refused because an empty dataDirectory means that none was
            // chosen.
            if (needs("a directory") && (options.dataDirectory = value).empty())
                options.error = "--data needs a directory";
        } else if (arg == "--scene") {
            if (needs("a scene number") && !parseSceneNumber(value, options.scene))
                options.error = "--scene needs a scene number from 1 to " + std::to_string(sceneTable.size());
        } else if (arg == "--motion") {
            // The assignment inside the condition settles blend; only when it is false must the
            // text be "nearest". A later --motion overrides an earlier one.
            if (needs("nearest or blend") && !(options.blend = std::strcmp(value, "blend") == 0) &&
                std::strcmp(value, "nearest") != 0)
                options.error = "--motion needs nearest or blend";
        } else if (arg == "--refresh") {
            // Works as --motion does: "desktop" sets the flag, "auto" clears it, and other text is
            // an error.
            if (needs("auto or desktop") && !(options.desktopRefresh = std::strcmp(value, "desktop") == 0) &&
                std::strcmp(value, "auto") != 0)
                options.error = "--refresh needs auto or desktop";
        } else if (arg == "--vrr") {
            options.vrr = true;
        } else if (arg == "--window") {
            if (needs("a size WxH") && !parseWindowSize(value, options.windowWidth, options.windowHeight))
                options.error = "--window needs a size WxH, each side 1 to 16384, for example 1280x960";
        } else if (arg == "--volume") {
            // The least value is 0 here, so that the song can be silenced; the empty stop is
            // spelled out only to reach that parameter.
            if (needs("a volume") && !parseCount(value, 100, options.volume, "", 0))
                options.error = "--volume needs a whole number from 0 to 100";
        } else if (arg == "--no-sound") {
            options.noSound = true;
        } else if (arg == "--audio-device") {
            // main takes an empty name as no device asked for, so an empty value has to be an
            // error here.
            if (needs("an output's name") && (options.audioDevice = value).empty())
                options.error = "--audio-device needs an output's name (velk --list-audio-devices)";
        } else if (arg == "--list-audio-devices") {
            options.listAudioDevices = true;
        } else {
            // A mistyped option such as "--fulscreen" ends up here as well. Only the first such
            // argument is kept, for the note; the rest just add to the count.
            if (options.otherArguments++ == 0)
                options.firstOther = arg;
        }
    }
    return options;
}

std::string otherArgumentNote(const ShowOptions& options, bool outputChosen)
{
    if (options.otherArguments == 0)
        return {};
    const std::string named = "velk: \"" + options.firstOther + "\" is not one of the options; ";
    // outputChosen is true for --no-sound as well, since main then has its silent entry chosen.
    if (outputChosen)
        return named + "the sound output is chosen, so no set-up opens\n";
    return named + "as the show always did, any other argument opens the sound set-up\n";
}
