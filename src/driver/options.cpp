#include "driver/options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/scene_table.h"

#ifndef VELK_VERSION
#define VELK_VERSION "unknown"
#endif

namespace {

// Whole decimal numbers from 1 to limit, nothing else in the text.
bool parseCount(const char* text, long limit, int& value, const char* stop = "")
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || !std::isdigit(static_cast<unsigned char>(text[0])) || number < 1 || number > limit ||
        std::strchr(stop, *end) == nullptr)
        return false;
    value = static_cast<int>(number);
    return true;
}

// "WxH", each side 1..16384.
bool parseWindowSize(const char* text, int& width, int& height)
{
    const char* x = std::strchr(text, 'x');
    return x && parseCount(text, 16384, width, "x") && parseCount(x + 1, 16384, height);
}

}  // namespace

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
    "  --help           show this text and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Keys: Esc ends the show, Pause or P holds it until pressed again, Alt+Enter toggles\n"
    "fullscreen, F12 saves a screenshot into the working directory.\n"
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

bool parseSceneNumber(const char* text, int& scene)
{
    return parseCount(text, static_cast<long>(sceneTable.size()), scene);
}

ShowOptions parseShowOptions(int argc, const char* const* argv)
{
    ShowOptions options;
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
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
            if (needs("a directory") && (options.dataDirectory = value).empty())
                options.error = "--data needs a directory";
        } else if (arg == "--scene") {
            if (needs("a scene number") && !parseSceneNumber(value, options.scene))
                options.error = "--scene needs a scene number from 1 to " + std::to_string(sceneTable.size());
        } else if (arg == "--window") {
            if (needs("a size WxH") && !parseWindowSize(value, options.windowWidth, options.windowHeight))
                options.error = "--window needs a size WxH, each side 1 to 16384, for example 1280x960";
        } else {
            ++options.otherArguments;
        }
    }
    return options;
}
