/*
 * Runs the show on a virtual machine, records a hash of each presented frame and boils the record
 * down to text lines that can be compared with a stored list. showList picks a run's settings,
 * runShow plays it and fills a ShowRun, listLines thins that into lines, and compareLists sets
 * them against what readList returns. A run touches process-wide state: the machine in use, the
 * working directory, standard output and the show's own globals.
 */
#include "regression/show_lists.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "common/escape.h"
#include "driver/show.h"
#include "frame_hash.h"
#include "music/clock.h"
#include "platform/host/host.h"
#include "platform/virtual/virtual_machine.h"

namespace {

constexpr uint32_t refreshesPerSecond = 70;
constexpr uint8_t escCode = 27;

// Standard output goes to /dev/null for the object's life: the show prints its end screen there.
class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO))
    {
        // Text already buffered must leave before the descriptor changes, or it would end up in
        // the null device.
        std::fflush(stdout);
        const int null = platform::openNullDevice();
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        // Flushed while descriptor 1 still points at the null device; after the dup2 the show's
        // leftover text would reach the real output.
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_;
};

// For list 3 this gives "# list 3: Esc in the middle of scene 6 (pass cost 1, Esc at refresh
// 6452)".
std::string headerLine(const ShowList& list)
{
    std::string run = "pass cost " + std::to_string(list.passCost) + ", ";
    run += list.escAt ? "Esc at refresh " + std::to_string(list.escAt) : std::string("no Esc");
    return "# list " + std::to_string(list.number) + ": " + list.title + " (" + run + ")";
}

// Scene and refresh of a frame line, as "scene 4, refresh 3770"; empty for any other line.
std::string whereOf(const std::string& line)
{
    unsigned refresh = 0;
    unsigned position = 0;
    unsigned row = 0;
    int scene = 0;
    char hash[17] = {};
    // All five fields must convert, so lines starting with "#" fail at the first number. The width
    // of 16 leaves room for the terminating zero in hash.
    if (std::sscanf(line.c_str(), "%u %u %u %d %16s", &refresh, &position, &row, &scene, hash) != 5)
        return "";
    return "scene " + std::to_string(scene) + ", refresh " + std::to_string(refresh);
}

// A line of the comparison, or what stands in its place beyond a list's end.
std::string lineOr(const std::vector<std::string>& lines, size_t i)
{
    return i < lines.size() ? lines[i] : std::string("(the list has ended)");
}

}  // namespace

const std::vector<ShowList> showLists = {
    {1, "whole_show.txt", "the whole show", 1, 0},
    {2, "pass_cost_3.txt", "the whole show, every pass costing three refreshes", 3, 0},
    // Scene 6 runs from refresh 5915 to 6989 in list 1.
    {3, "esc_in_scene_6.txt", "Esc in the middle of scene 6", 1, 6452},
};

const ShowList& showList(int number)
{
    for (const ShowList& list : showLists)
        if (list.number == number)
            return list;
    throw std::invalid_argument("no regression list " + std::to_string(number));
}

const char* const regenerateCommand = "cmake --build build --target regression-lists";

ShowRun runShow(const std::string& dataDir, const ShowList& list, const FrameHook& hook)
{
    ShowRun run;
    std::vector<uint8_t> pixels(64000);
    std::vector<uint8_t> palette(768);
    platform::VirtualOptions options;
    options.refreshesPerWait = list.passCost;
    if (list.escAt)
        options.keys.emplace(list.escAt, escCode);
    // Called during showMain, so the scene and song globals are read as they stand when the frame
    // is presented. It holds references to run, pixels, palette and hook, which are declared
    // before the machine and so outlive it.
    options.frameSink = [&](uint32_t refresh, const uint8_t* shown, const uint8_t* colours) {
        const int scene = runningScene();
        uint64_t hash;
        if (hook) {
            // The hash is taken from these copies after the hook has run, so its change reaches
            // the list.
            pixels.assign(shown, shown + pixels.size());
            palette.assign(colours, colours + palette.size());
            hook(refresh, scene, pixels.data(), palette.data());
            hash = frameHash(pixels.data(), palette.data());
        } else {
            hash = frameHash(shown, colours);
        }
        run.frames.push_back({refresh, songPosition, songRow, scene, hash});
    };
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    // Kept so that the caller's relative paths work again after the run.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::error_code error;
    std::filesystem::current_path(dataDir, error);
    if (error)
        throw std::runtime_error("cannot enter " + dataDir);
    {
        QuietStdout quiet;
        run.status = showMain(1);
    }
    std::filesystem::current_path(previous, error);
    if (error)
        std::perror(previous.string().c_str());
    run.escRead = escapeRequested != 0;
    return run;
}

std::string frameLine(const FrameRecord& frame)
{
    // The longest line needs 62 bytes: three numbers of 10 digits, an int of 11 characters, 16
    // hash digits, four spaces and the terminating zero.
    char line[96];
    std::snprintf(line, sizeof line, "%" PRIu32 " %" PRIu32 " %" PRIu32 " %d %016" PRIx64, frame.refresh,
                  frame.position, frame.row, frame.scene, frame.hash);
    return line;
}

std::vector<std::string> listLines(const ShowList& list, const ShowRun& run)
{
    const std::vector<FrameRecord>& frames = run.frames;
    // Flags instead of a list of picks: a frame that several rules choose is still written once,
    // and in order.
    std::vector<bool> chosen(frames.size(), false);
    if (!frames.empty()) {
        chosen.front() = chosen.back() = true;
        const uint32_t lastRefresh = frames.back().refresh;
        uint32_t nextSecond = 0;
        uint32_t sceneStart = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const FrameRecord& f = frames[i];
            if (i > 0 && f.scene != frames[i - 1].scene) {
                chosen[i - 1] = chosen[i] = true;
                // Set before the first-second test below, so that the scene's opening frame is
                // measured from its own start.
                sceneStart = f.refresh;
            }
            if (f.refresh >= nextSecond) {
                chosen[i] = true;
                // Counted from the frame found, not by adding 70: if frames come at 69 and 72, 72
                // is chosen and the next second begins at 140.
                nextSecond = (f.refresh / refreshesPerSecond + 1) * refreshesPerSecond;
            }
            // A scene starting at 100 keeps 100 to 169; a show ending at 1000 keeps 931 to 1000.
            // Adding to f.refresh rather than subtracting from lastRefresh avoids unsigned
            // wraparound in a show shorter than a second.
            if (f.refresh < sceneStart + refreshesPerSecond || f.refresh + refreshesPerSecond > lastRefresh)
                chosen[i] = true;
        }
    }
    // These lines are compared like the frames, so rewording them, or regenerateCommand, makes the
    // committed lists differ.
    std::vector<std::string> lines = {
        headerLine(list),
        "# the show on the virtual machine with our data (build/data); frames chosen: the last before and",
        "# the first after each scene change, the first at or after each whole second, every frame of each",
        "# scene's first second and of the show's last second",
        "# REFRESH POSITION ROW SCENE HASH (XXH3-64 of the 64,000 pixels and then the 768 palette bytes)",
        std::string("# written by: ") + regenerateCommand,
    };
    for (size_t i = 0; i < frames.size(); ++i)
        if (chosen[i])
            lines.push_back(frameLine(frames[i]));
    // Catches a changed frame count, exit status or Esc state even when the chosen frames all
    // match.
    lines.push_back("# end: " + std::to_string(frames.size()) + " frames presented, exit status " +
                    std::to_string(run.status) + ", Esc " + (run.escRead ? "read" : "not read"));
    return lines;
}

std::vector<std::string> readList(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool writeList(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path);
    for (const std::string& line : lines)
        out << line << '\n';
    // The flush brings out write errors still hidden in the buffer; a failed open also gives
    // false.
    return static_cast<bool>(out.flush());
}

std::string compareLists(const ShowList& list, const std::vector<std::string>& expected,
                         const std::vector<std::string>& actual)
{
    // Stops at the first difference, or at the shorter list's length when one is the beginning of
    // the other.
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    if (i == expected.size() && i == actual.size())
        return "";
    const std::string want = lineOr(expected, i);
    const std::string got = lineOr(actual, i);
    std::string where = whereOf(want);
    const std::string gotWhere = whereOf(got);
    // The expected line may be a header or past the end and name no frame; the actual line's place
    // then stands in.
    if (where.empty())
        where = gotWhere;
    else if (!gotWhere.empty() && gotWhere != where)
        where += " (the show now has " + gotWhere + " there)";
    std::string message = "list " + std::to_string(list.number) + " (" + list.title + ") differs";
    if (!where.empty())
        message += " at the frame of " + where;
    message += "; first differing line, line " + std::to_string(i + 1) + " of tests/regression/" + list.file +
               ":\n  expected: " + want + "\n  got:      " + got +
               "\nIf the change is intended, write the lists anew: " + regenerateCommand;
    return message;
}
