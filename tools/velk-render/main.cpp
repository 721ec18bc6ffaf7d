// velk-render: plays the show offline on the virtual machine, as fast as the machine allows.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>

#include "common/escape.h"
#include "contact_sheet.h"
#include "data/data_notes.h"
#include "driver/data_location.h"
#include "driver/options.h"
#include "driver/show.h"
#include "frame_hash.h"
#include "music/clock.h"
#include "paced_display.h"
#include "platform/host/host.h"
#include "files/leftover.h"
#include "files/png_writer.h"
#include "files/wav_writer.h"
#include "files/whole_file.h"
#include "platform/refresh_samples.h"
#include "platform/virtual/virtual_machine.h"
#include "progress.h"
#include "report.h"
#include "screen_picture.h"
#include "screen_sampler.h"
#include "show_length.h"
#include "video_encoder.h"

namespace {

constexpr uint8_t escCode = 27;
// After velk-render has ended the show as Esc would, the show gets this long (ten seconds of show)
// to end; only the closing dissolve, which heeds no Esc, waiting for a row that never comes takes longer.
constexpr uint32_t refreshesToEndAfterEsc = 700;

// What the command line asked for, filled by the options' apply functions and used up by render().
// An empty path means that this output was not asked for, and render() sets up writers and sinks
// only for the others. render() also rewrites the paths in place, so after it they are absolute.
struct Settings {
    platform::VirtualOptions machine;
    ShowSetup setup;
    std::string dataDir;
    bool frameLines = false;
    std::string pngDir;
    uint32_t pngFrom = 0;
    // Without --to there is no upper end. Both ends are inclusive, and as --from alone is compared
    // with this value, it can never come after it.
    uint32_t pngTo = UINT32_MAX;
    long every = 1;
    // A flag of its own because the values cannot tell: --from 0 and --every 1 give the defaults.
    bool pngChoice = false;  // --from, --to or --every given
    std::string sheetPath;
    std::string wavPath;
    std::string videoPath;
    VideoEncoder::Size videoSize;
    bool videoSizeGiven = false;
    long videoFps = 70;
    bool videoFpsGiven = false;
    platform::Motion motion = platform::Motion::nearest;
    // 0 means not given: an accepted rate is at least 1.
    double displayHz = 0;
    std::string pacingReportPath;
    // Negative means no limit. 0 is a limit of its own, handled by parseArguments() and
    // RenderMachine::graphicsMode().
    long maxRefreshes = -1;
    bool gentle = false;
    std::string flashReportPath;
    std::string flashPlotPath;
    bool help = false;
    bool version = false;
};

// Reads a whole decimal number from 0 to most. The whole text must be used up: "70" gives 70,
// while "70x", "-1" and an empty text fail. The default limit keeps a result within 31 bits even
// where long has 64, so callers can cast it to uint32_t. value is written even when the result is
// false.
bool parseNumber(const char* text, long& value, long most = 0x7fffffff)
{
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise make a
    // good number fail.
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= 0 && value <= most;
}

// Goes through a local, so that refresh keeps its old value when the text is refused.
bool parseRefresh(const char* text, uint32_t& refresh)
{
    long n = 0;
    if (!parseNumber(text, n))
        return false;
    refresh = static_cast<uint32_t>(n);
    return true;
}

// An option's effect on the settings: null when its value is accepted, else what is wrong.
using Apply = const char* (*)(Settings& s, const char* value);

// One row of the option table. findOption() looks rows up by name, parseArguments() uses value to
// tell whether an argument must follow, and usage() prints the first three fields. apply gets a
// null value for an option without one; otherwise the pointer may be into a string that lasts only
// for the call, so apply has to copy what it keeps.
struct Option {
    const char* name;
    const char* value;  // the value's name in the usage text; null for an option without one
    const char* help;   // lines after the first are indented under it
    Apply apply;
};

// The options, in the order --help lists them.
const Option options[] = {
    {"--data", "DIR",
     "run in DIR, where velk.dat and velk.s3m are (default: each from here\n"
     "when it is here, else from the installed data)",
     [](Settings& s, const char* v) -> const char* {
         s.dataDir = v;
         return nullptr;
     }},
    {"--scene", "N", "start at scene N (1..11), with the song where that scene comes in",
     [](Settings& s, const char* v) -> const char* {
         return parseSceneNumber(v, s.setup.firstScene) ? nullptr : "--scene needs a scene number from 1 to 11";
     }},
    {"--frames", nullptr,
     "print a line per presented frame to standard output,\n"
     "REFRESH POSITION ROW SCENE HASH: decimal refresh number, song position\n"
     "and row as the show last read them, scene number from 1, 0 while\n"
     "loading; HASH is 16 hex digits of XXH3-64, seed 0, over the 64,000 pixels\n"
     "and then the 768 palette bytes, as `xxhsum -H3` gives it for a file of\n"
     "those bytes",
     [](Settings& s, const char*) -> const char* {
         s.frameLines = true;
         return nullptr;
     }},
    {"--png", "DIR",
     "write the picture on screen at each refresh as DIR/frame-RRRRRR.png,\n"
     "RRRRRR the refresh (as in the frame lines; the last picture presented\n"
     "at or before it)",
     [](Settings& s, const char* v) -> const char* {
         s.pngDir = v;
         return nullptr;
     }},
    {"--from", "REFRESH", "with --png, only from REFRESH on (inclusive)",
     [](Settings& s, const char* v) -> const char* {
         if (!parseRefresh(v, s.pngFrom))
             return "--from needs a refresh number";
         s.pngChoice = true;
         return nullptr;
     }},
    {"--to", "REFRESH", "with --png, only up to REFRESH (inclusive)",
     [](Settings& s, const char* v) -> const char* {
         if (!parseRefresh(v, s.pngTo))
             return "--to needs a refresh number";
         s.pngChoice = true;
         return nullptr;
     }},
    {"--every", "N", "with --png, only every Nth refresh, counted from --from (default 1):\n"
     "--every 70 writes refreshes 0, 70, 140, ...",
     [](Settings& s, const char* v) -> const char* {
         if (!parseNumber(v, s.every) || s.every < 1)
             return "--every needs a whole number of at least 1";
         s.pngChoice = true;
         return nullptr;
     }},
    {"--contact-sheet", "FILE",
     "write one PNG with the picture on screen at every whole second of show\n"
     "(refreshes 0, 70, 140, ...), ten seconds to a row, each with the refresh\n"
     "it was presented at and its scene written beneath it",
     [](Settings& s, const char* v) -> const char* {
         s.sheetPath = v;
         return nullptr;
     }},
    {"--wav", "FILE",
     "write the song as heard, 16-bit stereo at 44,100 Hz, to FILE; to a pipe\n"
     "the header goes first, sized as a stream of unknown length, or with\n"
     "--max-refreshes N as exactly N refreshes of sound",
     [](Settings& s, const char* v) -> const char* {
         s.wavPath = v;
         return nullptr;
     }},
    {"--video", "FILE",
     "encode every refresh's picture, 70 per second, with the song into FILE\n"
     "through ffmpeg, which must be installed; the file name's extension\n"
     "chooses the container (.mkv, .mp4, ...)",
     [](Settings& s, const char* v) -> const char* {
         s.videoPath = v;
         return nullptr;
     }},
    {"--video-size", "WxH",
     "with --video: 320x200 keeps the picture's own pixels (marked to show at\n"
     "4:3), any other size must be 4:3 and is scaled by nearest neighbour:\n"
     "960x720 (the default), or 1600x1200 where every pixel is 5x6",
     [](Settings& s, const char* v) -> const char* {
         int width = 0;
         int height = 0;
         char rest = 0;
         // The extra %c catches anything after the size: "960x720" converts two fields and goes on
         // to sizeAccepted(), "960x720p" converts three and "960" one, and both are refused.
         if (std::sscanf(v, "%dx%d%c", &width, &height, &rest) != 2 ||
             !VideoEncoder::sizeAccepted({width, height}))
             return "--video-size needs 320x200 or a 4:3 size such as 960x720 (even, at least 320 wide)";
         s.videoSize = {width, height};
         s.videoSizeGiven = true;
         return nullptr;
     }},
    {"--video-fps", "N",
     "with --video: N pictures a second (default 70, one per refresh); video\n"
     "sites take at most 60, so 60, 50 or 30 show the refreshes as a display\n"
     "of that rate would (see --motion); the sound stays the same",
     [](Settings& s, const char* v) -> const char* {
         if (!parseNumber(v, s.videoFps, 240) || s.videoFps < 1)
             return "--video-fps needs a whole number of pictures a second from 1 to 240";
         s.videoFpsGiven = true;
         return nullptr;
     }},
    {"--motion", "MOTION",
     "how --video-fps and --display-hz show 70 refreshes a second at another\n"
     "rate: nearest (the default) shows the refresh due at each picture; blend\n"
     "mixes the two refreshes a picture straddles, in linear light, by how\n"
     "much of its time each covers",
     [](Settings& s, const char* v) -> const char* {
         return platform::parseMotion(v, s.motion) ? nullptr : "--motion needs nearest or blend";
     }},
    {"--display-hz", "HZ",
     "for --pacing-report: a display of HZ refreshes a second (fractions\n"
     "allowed: 59.94, 70.086), showing the show as velk's window would",
     [](Settings& s, const char* v) -> const char* {
         char* end = nullptr;
         s.displayHz = std::strtod(v, &end);
         // The range test also turns away what strtod accepts but no display can have: infinity
         // lies above 1000, and NaN fails every comparison.
         return end != v && *end == '\0' && s.displayHz >= 1 && s.displayHz <= 1000
                    ? nullptr
                    : "--display-hz needs a refresh rate from 1 to 1000 Hz";
     }},
    {"--pacing-report", "FILE",
     "write a CSV line per refresh of the --display-hz display to FILE:\n"
     "  vblank,time,refresh,next_refresh,weight\n"
     "(the display refresh from 0 and its time in seconds; the refresh on\n"
     "screen, numbered as the PNG frames and frame lines; under blend the\n"
     "refresh mixed in and its share, else empty and 0)",
     [](Settings& s, const char* v) -> const char* {
         s.pacingReportPath = v;
         return nullptr;
     }},
    {"--esc-at", "REFRESH", "press Esc when the virtual clock reaches REFRESH",
     [](Settings& s, const char* v) -> const char* {
         uint32_t refresh = 0;
         if (!parseRefresh(v, refresh))
             return "--esc-at needs a refresh number";
         s.machine.keys.emplace(refresh, escCode);
         return nullptr;
     }},
    {"--key-at", "REFRESH:CODE", "press the key code CODE at REFRESH (may be repeated)",
     [](Settings& s, const char* v) -> const char* {
         const std::string spec = v;
         // Split at the first colon: "140:27" is key code 27 at refresh 140. A second colon stays
         // in the code part, where parseNumber() refuses it as trailing text.
         const size_t colon = spec.find(':');
         uint32_t refresh = 0;
         long code = 0;
         if (colon == std::string::npos || !parseRefresh(spec.substr(0, colon).c_str(), refresh) ||
             !parseNumber(spec.substr(colon + 1).c_str(), code, 255))
             return "--key-at needs REFRESH:CODE";
         s.machine.keys.emplace(refresh, static_cast<uint8_t>(code));
         return nullptr;
     }},
    {"--pass-cost", "N", "every wait for a refresh lets N refreshes pass (default 1)",
     [](Settings& s, const char* v) -> const char* {
         long n = 0;
         if (!parseNumber(v, n, 1000) || n < 1)
             return "--pass-cost needs a whole number from 1 to 1000";
         s.machine.refreshesPerWait = static_cast<int>(n);
         return nullptr;
     }},
    {"--max-refreshes", "N",
     "end the show as Esc would once the virtual clock reaches N (a line on\n"
     "standard error says so)",
     [](Settings& s, const char* v) -> const char* {
         if (!parseNumber(v, s.maxRefreshes))
             return "--max-refreshes needs a refresh number";
         return nullptr;
     }},
    {"--gentle", nullptr,
     "show the pictures (PNG, video, flash report) through the gentle view, as\n"
     "velk --gentle does: where a 10-degree field would flash more than three\n"
     "times a second, it lowers the swing toward the mean of the last pictures,\n"
     "and it lowers the contrast of striking stripes (the rings); the frame\n"
     "lines stay the show's",
     [](Settings& s, const char*) -> const char* {
         s.gentle = true;
         return nullptr;
     }},
    {"--flash-report", "FILE",
     "measure the flashing refresh by refresh against the photosensitivity\n"
     "rule (no more than three general or red flashes in any second over a\n"
     "quarter of any 10-degree field, nor extended flashing) and regular\n"
     "patterns, and write a CSV line per refresh to FILE, whole or not at all:\n"
     "  refresh,time,scene,general_transitions,red_transitions,\n"
     "  general_flashes,red_flashes,largest_field_share,result,pattern\n"
     "(transitions and flashes in the second ending there, as counted; the\n"
     "share of a field that changed together in a transition then; pass, fail\n"
     "or extended; \"stripes\" for a regular pattern); standard error names\n"
     "the failing ranges and the patterns'",
     [](Settings& s, const char* v) -> const char* {
         s.flashReportPath = v;
         return nullptr;
     }},
    {"--flash-plot", "FILE",
     "measure the flashing as --flash-report does and draw the flashes per\n"
     "second over the whole show, the limit of three and the scenes, as PNG",
     [](Settings& s, const char* v) -> const char* {
         s.flashPlotPath = v;
         return nullptr;
     }},
    {"--help", nullptr, "show this text",
     [](Settings& s, const char*) -> const char* {
         s.help = true;
         return nullptr;
     }},
    {"--version", nullptr, "show the version",
     [](Settings& s, const char*) -> const char* {
         s.version = true;
         return nullptr;
     }},
};

// Builds the --help text from the option table, so a new row there shows up here without further
// work. Only the opening and closing paragraphs are written out.
std::string usage()
{
    std::string text = "Usage: velk-render [OPTION]...\n"
                       "Plays the show on a virtual machine (no window, no sound card), deterministically.\n\n";
    constexpr size_t helpColumn = 24;
    for (const Option& option : options) {
        std::string head = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
        // The help starts in column 24 with at least two spaces before it. "  --contact-sheet
        // FILE" has 22 characters and just fits; "  --key-at REFRESH:CODE" has 23, so its help
        // begins on the next line.
        head += head.size() + 2 <= helpColumn ? std::string(helpColumn - head.size(), ' ') : "\n" + std::string(helpColumn, ' ');
        text += head;
        for (const char* c = option.help; *c; ++c) {
            text += *c;
            // Line breaks within a help text are followed by the indent, so the rows of the table
            // carry none themselves.
            if (*c == '\n')
                text += std::string(helpColumn, ' ');
        }
        text += '\n';
    }
    text += "\n"
            "A song that plays to its end and starts over before the show has ended (one that\n"
            "never reaches the positions the scenes wait for) ends the show as Esc would, with\n"
            "a line on standard error. Should the show go on 700 refreshes after that or after\n"
            "--max-refreshes (the closing dissolve heeds no Esc), velk-render stops it there,\n"
            "without the end screen: status 1.\n"
            "While standard error is a terminal, a progress line shows there.\n"
            "The show's end screen follows the frame lines on standard output; the exit status\n"
            "is the show's.\n";
    return text;
}

// Matches the full name only, with no abbreviations, and gives null for an unknown one. The result
// points into the static table and stays valid.
const Option* findOption(const std::string& name)
{
    for (const Option& option : options)
        if (name == option.name)
            return &option;
    return nullptr;
}

// For errors in the command line: exit status 2, against 1 for a failure while rendering.
// std::exit does not unwind the stack, so this is only for the time before render() has begun any
// output; from there on die() is the one to use.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "velk-render: %s\nTry 'velk-render --help'.\n", message.c_str());
    std::exit(2);
}

// Thrown by die() to main, so that every writer on the way removes what it had begun.
struct Failure {
    std::string message;
};

// Ends the run from anywhere below render(), the sinks called during the show included. render()
// itself catches only ShowStopped, so a Failure passes it and reaches main(), which prints the
// message and returns 1.
[[noreturn]] void die(const std::string& message) { throw Failure{message}; }

// Takes the arguments one by one, each option acting on the settings in the order given, so a
// later --png replaces an earlier one. Checks that involve two options wait until the loop is
// over, since options may come in any order. It does not return on an error: fail() ends the
// program.
Settings parseArguments(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        const char* value = nullptr;
        std::string inlineValue;
        // Splits "--png=out" into the name "--png" and the value "out". Only the first equals sign
        // counts, so a value may contain others. "--png=" gives an empty value, which is still a
        // value: the next argument is not taken for it.
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
            // Points into inlineValue, which lives until the end of this turn of the loop and so
            // outlasts the apply call below.
            value = inlineValue.c_str();
        }
        const Option* option = findOption(name);
        if (!option)
            fail("unknown option " + name);
        if (option->value && !value) {
            if (i + 1 >= argc)
                fail(name + " needs " + option->value);
            // The next argument is taken whatever it looks like: after "--png --frames",
            // "--frames" is the directory's name and not an option. The increment keeps the loop
            // from reading it again.
            value = argv[++i];
        } else if (!option->value && value) {
            fail(name + " takes no value");
        }
        if (const char* problem = option->apply(s, value))
            fail(problem);
    }
    if (s.pngChoice && s.pngDir.empty())
        fail("--from, --to and --every choose among the PNG frames: they need --png");
    if (s.pngFrom > s.pngTo)
        fail("--from comes after --to");
    if (s.videoSizeGiven && s.videoPath.empty())
        fail("--video-size needs --video");
    if (s.videoFpsGiven && s.videoPath.empty())
        fail("--video-fps needs --video");
    // True when exactly one of the two was given: the rate is above 0 only after --display-hz, the
    // path non-empty only after --pacing-report.
    if ((s.displayHz > 0) != !s.pacingReportPath.empty())
        fail("--display-hz and --pacing-report go together");
    if (!files::pngWritable() && (!s.pngDir.empty() || !s.sheetPath.empty()))
        fail(std::string(s.pngDir.empty() ? "--contact-sheet" : "--png") + ": not in this build (no PNG writer)");
    // At refresh 0 the Esc must be there for the key drain after loading, before any scene runs.
    if (s.maxRefreshes == 0)
        s.machine.keys.emplace(0, escCode);
    return s;
}

// Thrown out of the show when it does not end after velk-render's Esc.
struct ShowStopped {
    // The refresh the virtual clock had reached when watch() gave up, for the message and the
    // progress line.
    uint32_t refresh;
};

// The virtual machine with velk-render's watch over the show: after every wait for a refresh it
// ends a show whose song has started over or that reached --max-refreshes, and keeps the progress
// line; the switch back to text mode ends the progress line before the end screen is printed.
class RenderMachine : public platform::VirtualMachine {
public:
    // The options come by value, so the machine works on its own copy: a sink or key added to the
    // caller's options afterwards would not reach it. progress is held by reference and must
    // outlive the machine.
    RenderMachine(platform::VirtualOptions options, long maxRefreshes, Progress& progress)
        : VirtualMachine(std::move(options)), maxRefreshes_(maxRefreshes), progress_(progress)
    {
    }

    void graphicsMode(bool on) override
    {
        VirtualMachine::graphicsMode(on);
        if (!on) {
            // --max-refreshes 0: its Esc went to the key drain after loading, before any wait.
            if (maxRefreshes_ == 0 && !ending_)
                note(0, "refresh 0 reached (--max-refreshes)");
            progress_.finish(refreshes());
        }
    }

    // The base class waits first, so that watch() and the progress line see the clock after the
    // wait. watch() may throw ShowStopped from here, through the show's own code, up to render().
    void waitRefresh(const std::atomic<uint32_t>& count, uint32_t seen) override
    {
        VirtualMachine::waitRefresh(count, seen);
        watch();
        progress_.update(refreshes(), runningScene());
    }

private:
    // Records the start of the ending as well as printing why. endedAt_ is where the count of
    // refreshesToEndAfterEsc begins, and ending_ keeps watch() from ending the show a second time.
    void note(uint32_t refresh, const std::string& why)
    {
        endedAt_ = refresh;
        ending_ = true;
        progress_.note("velk-render: " + why + ": the show ends as Esc would end it");
    }

    // Sets the flag that reading Esc sets. Every scene loop but the closing dissolve's tests it,
    // the waits for a song position too, which read no key: an Esc key would stay unread there.
    void endAsEscWould(uint32_t refresh, const std::string& why)
    {
        escapeRequested = 1;
        note(refresh, why);
    }

    // Runs after each wait and has two phases. Until the end is asked for, it looks for the
    // refresh limit and then for a song that has started over; with both true at once the limit is
    // the reason given. After that it only counts how long the show takes to end.
    void watch()
    {
        const uint32_t refresh = refreshes();
        if (ending_) {
            // With an ending begun at refresh 7000, a wait that returns at 7700 still passes and
            // one at 7701 throws. When a wait lets several refreshes pass, the stop can come later
            // than that.
            if (refresh - endedAt_ > refreshesToEndAfterEsc)
                throw ShowStopped{refresh};
        } else if (maxRefreshes_ >= 0 && static_cast<long long>(refresh) >= maxRefreshes_) {
            endAsEscWould(refresh, "refresh " + std::to_string(maxRefreshes_) + " reached (--max-refreshes)");
        } else if (virtualKit().songLoops() > 0) {
            endAsEscWould(refresh, "the song played to its end and started over at refresh " +
                                       std::to_string(refresh) + " before the show ended");
        }
    }

    long maxRefreshes_;
    Progress& progress_;
    // Set only by note(). An Esc from --esc-at or --key-at does not set it, so no count towards
    // ShowStopped starts with such a key alone.
    bool ending_ = false;
    uint32_t endedAt_ = 0;
};

}  // namespace

// Sets up the outputs asked for, runs the show once with sinks that feed them, then completes the
// files and returns the show's status. The order matters: output paths are made absolute before
// the change to the data directory, and both sinks are in place before the machine copies its
// options. The sinks capture this function's locals by reference, so they must not be called after
// it returns. Failures leave through die().
int render(Settings& s)
{
    if (!s.pngDir.empty()) {
        // Looked at before the directory is created or resolved, as canonical() below replaces a
        // link by its target.
        if (!platform::linkMayBeFollowed(s.pngDir))
            die("--png " + s.pngDir + ": a link owned by another user in a directory that others may write (not followed)");
        std::error_code error;
        // Makes one level only; the parent must exist. Its error is not looked at, because
        // canonical() sets the same variable anew and fails if there is nothing at that path. A
        // directory that is already there is no error.
        std::filesystem::create_directory(platform::filePath(s.pngDir), error);
        const std::filesystem::path full = std::filesystem::canonical(platform::filePath(s.pngDir), error);
        if (error || !std::filesystem::is_directory(full, error))
            die("cannot use " + s.pngDir + " for frames");
        s.pngDir = platform::pathText(full);
    }
    // Output files are named from where velk-render was started, not from the data directory.
    for (std::string* path : {&s.wavPath, &s.videoPath, &s.sheetPath, &s.flashReportPath, &s.flashPlotPath, &s.pacingReportPath})
        if (!path->empty())
            *path = platform::pathText(std::filesystem::absolute(platform::filePath(*path)));
    // Null when there is no --wav, which is what the sink and the closing code test. The same
    // holds for the other writers below.
    std::unique_ptr<files::WavWriter> wav;
    if (!s.wavPath.empty()) {
        // On a pipe the header comes first: --max-refreshes says its length.
        wav = std::make_unique<files::WavWriter>(
            s.wavPath, s.machine.sound.rate,
            s.maxRefreshes >= 0 ? platform::refreshEnd(static_cast<uint64_t>(s.maxRefreshes), s.machine.sound.rate)
                                : files::WavWriter::unknownLength);
        if (!wav->ok())
            die(files::cannotWrite(s.wavPath));
    }
    std::unique_ptr<VideoEncoder> video;
    if (!s.videoPath.empty()) {
        std::string problem;
        video = VideoEncoder::start(s.videoPath, s.machine.sound.rate, s.videoSize, static_cast<int>(s.videoFps), problem);
        if (!video)
            die(problem);
    }
    // The video's pictures as a display of its frame rate shows the refreshes: at 70, one each.
    std::unique_ptr<PacedDisplay> videoDisplay;
    if (video)
        videoDisplay = std::make_unique<PacedDisplay>(
            platform::DisplayPacing{static_cast<double>(s.videoFps), s.motion}, true,
            [&](uint64_t, const platform::PacedPicture&, const uint8_t* rgb) { video->addPicture(rgb); });
    // Collected in memory and written in one go after the show. Declared before reportDisplay,
    // whose callback appends to it by reference.
    std::string pacingReport;
    std::unique_ptr<PacedDisplay> reportDisplay;
    if (!s.pacingReportPath.empty()) {
        pacingReport = platform::pacingHeader;
        const platform::DisplayPacing display{s.displayHz, s.motion};
        // display is captured by copy: it goes out of scope with this block, while the callback is
        // called throughout the show and from finish().
        reportDisplay = std::make_unique<PacedDisplay>(
            display, false, [&pacingReport, display](uint64_t vblank, const platform::PacedPicture& shown, const uint8_t*) {
                pacingReport += platform::pacingLine(vblank, display.time(vblank), shown);
            });
    }
    std::unique_ptr<ContactSheet> sheet;
    if (!s.sheetPath.empty())
        sheet = std::make_unique<ContactSheet>();
    const bool analyse = !s.flashReportPath.empty() || !s.flashPlotPath.empty();
    // Every frame's colours only where something looks at each of them; PNG frames and the contact
    // sheet take a few pictures, and those as the palette gives them unless gentle.
    const bool showsColours = analyse || video || s.gentle;
    ScreenPicture screen(s.gentle, analyse);
    // Each call stands for the end of one refresh, with its sound. The screen is told first, so
    // that the picture handed to videoDisplay is read after the screen has closed that refresh.
    // Sound goes to the video unchanged whatever its frame rate; only the pictures pass through
    // the pacing.
    s.machine.sound.audioSink = [&](const int16_t* samples, size_t frames) {
        screen.refreshEnded(runningScene());
        if (wav)
            wav->append(samples, frames);
        if (video) {
            video->addSound(samples, frames);
            videoDisplay->refreshEnded(screen.rgb());
        }
        // No picture to give: this display was made without them and never reads the pointer.
        if (reportDisplay)
            reportDisplay->refreshEnded(nullptr);
    };
    if (!s.dataDir.empty()) {
        std::error_code error;
        std::filesystem::current_path(platform::filePath(s.dataDir), error);
        if (error)
            die("cannot enter " + s.dataDir + ": " + error.message());
    }
    if (s.dataDir.empty())
        findShowFiles(s.setup, "", installedDataDirectory());

    const bool onTerminal = platform::isTerminal(stderr);
    // The estimate serves only the progress line, so it is left out when none is shown. It then
    // stays 0, which neither step below can lower.
    uint32_t expected = onTerminal ? estimateShowRefreshes(s.setup.song, s.machine.refreshesPerWait) : 0;
    for (const auto& [refresh, code] : s.machine.keys)
        if (code == escCode && refresh < expected)
            expected = refresh;  // about where an Esc ends the show (the dissolve aside)
    if (s.maxRefreshes >= 0 && s.maxRefreshes < static_cast<long long>(expected))
        expected = static_cast<uint32_t>(s.maxRefreshes);
    Progress progress(stderr, onTerminal, expected);
    // Notes about the data go through progress, since both share standard error with the progress
    // line.
    setDataNoteOutput([&](const std::string& line) { progress.note(line); });

    // The sampler decides which refreshes are due, and this callback writes one file for each
    // call. A picture without RGB data is written with its palette as an indexed PNG, one with RGB
    // data as it is. A failed write throws out of the show, so no further frames are tried.
    ScreenSampler pngFrames(s.pngFrom, static_cast<uint32_t>(s.every), s.pngTo,
                            [&](uint32_t refresh, const ScreenSampler::Picture& picture) {
                                char name[32];
                                // Six digits at least, so that names sort by refresh: 70 becomes
                                // "/frame-000070.png". A larger number takes more digits, and even
                                // the ten of the largest uint32_t fit in the buffer.
                                std::snprintf(name, sizeof name, "/frame-%06" PRIu32 ".png", refresh);
                                const bool written =
                                    picture.rgb.empty()
                                        ? files::writeIndexedPng(s.pngDir + name, 320, 200, picture.pixels.data(),
                                                                    picture.palette.data())
                                        : files::writeRgbPng(s.pngDir + name, 320, 200, picture.rgb.data());
                                if (!written)
                                    die(files::cannotWrite(s.pngDir + name));
                            });
    // Called with each frame the show presents, before the sound sink closes the refreshes it
    // stays on screen for. screen goes first, because the PNG frames and the contact sheet read
    // its gentle picture below. The frame line hashes the pixels and palette as the show gave
    // them, so --gentle does not change it.
    s.machine.frameSink = [&](uint32_t refresh, const uint8_t* pixels, const uint8_t* palette) {
        if (showsColours)
            screen.present(refresh, pixels, palette);
        if (s.frameLines)
            std::printf("%" PRIu32 " %" PRIu32 " %" PRIu32 " %d %016" PRIx64 "\n", refresh, songPosition, songRow,
                        runningScene(), frameHash(pixels, palette));
        if (!s.pngDir.empty())
            pngFrames.present(refresh, runningScene(), pixels, palette, screen.gentleRgb());
        if (sheet)
            sheet->present(refresh, runningScene(), pixels, palette, screen.gentleRgb());
    };
    // Copies s.machine, so the keys and both sinks have to be complete by here.
    RenderMachine machine(s.machine, s.maxRefreshes, progress);
    platform::useMachine(machine);
    int status = 0;
    try {
        status = showMain(1, s.setup);  // no arguments for the show: the set-up dialogue is a live matter
    } catch (const ShowStopped& stopped) {
        std::fflush(stdout);
        progress.finish(stopped.refresh);
        std::fprintf(stderr,
                     "velk-render: the show did not end within %u refreshes (the closing dissolve heeds no Esc); "
                     "stopped at refresh %u\n", refreshesToEndAfterEsc, stopped.refresh);
        status = 1;
    }
    // For a show that returned without switching back to text mode; otherwise the machine or the
    // catch above has called this already.
    progress.finish(machine.refreshes());
    pngFrames.finish();
    if (wav && !wav->close())
        die(files::cannotWrite(s.wavPath));
    if (reportDisplay) {
        // Before the file is written, as it appends the last lines to pacingReport.
        reportDisplay->finish();
        if (!files::writeWholeFile(s.pacingReportPath, reinterpret_cast<const uint8_t*>(pacingReport.data()),
                                   pacingReport.size()))
            die(files::cannotWrite(s.pacingReportPath));
    }
    if (video) {
        // Hands the last pictures to video, so it has to come before video->finish().
        videoDisplay->finish();
        std::string problem;
        if (!video->finish(problem))
            die(problem);
    }
    if (sheet && !sheet->write(s.sheetPath))
        die(files::cannotWrite(s.sheetPath));
    // analysis() is dereferenced only when a report or plot was asked for, the condition under
    // which screen was told to analyse.
    if (!s.flashReportPath.empty() && !flash::writeCsv(s.flashReportPath, *screen.analysis()))
        die(files::cannotWrite(s.flashReportPath));
    if (!s.flashPlotPath.empty() && !flash::writePlot(s.flashPlotPath, *screen.analysis()))
        die(files::cannotWrite(s.flashPlotPath));
    if (analyse)
        std::fprintf(stderr, "velk-render: flashes%s: %s", s.gentle ? " (gentle)" : "",
                     flash::summary(*screen.analysis(), ContactSheet::sceneName).c_str());
    return status;
}

// Exit status: 2 for a bad command line, 1 for a failed output or a show that had to be stopped, 0
// for --help and --version, else the show's own.
int main(int argc, char** argv)
{
    platform::binaryOutput(stdout);  // the frame lines and the end screen, the same bytes everywhere
    Settings s = parseArguments(argc, argv);
    // Looked at only once all arguments have been accepted, so --help beside an unknown option
    // still ends in the error.
    if (s.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (s.version) {
        std::printf("velk-render %s\n", versionNumber());
        return 0;
    }
    // Before render(), so that the signals are covered by the time the first output file is begun.
    files::removeLeftoversOnEndSignals();
    try {
        return render(s);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "velk-render: %s\n", failure.message.c_str());
        return 1;
    }
}
