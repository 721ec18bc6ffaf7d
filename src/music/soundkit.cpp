/*
 * Drives the sound kit from set-up to shut-down and ends the process on any kit error. musicSetup
 * chooses the output, musicStart loads the song, has the scenes prepared and starts timer and
 * playback, and musicStop undoes this in reverse. They share stage, which tells soundKitFailure
 * what is still running, so it has to change in step with the kit calls.
 */
#include "music/soundkit.h"

#include <cstdio>
#include <cstdlib>

#include "driver/loading.h"
#include "music/clock.h"
#include "platform/platform.h"

namespace {

// Kit codes index this table directly, so entries must stay in the order of the codes.
const char* const messages[] = {
    "OK",
    "Undefined error",
    "Out of memory",
    "Heap corrupted",
    "Invalid memory block",
    "Out of EMS memory",
    "EMS memory heap corrupted",
    "Invalid EMS memory block",
    "Expanded Memory Manager failure",
    "Out of soundcard memory",
    "Soundcard memory heap corrupted",
    "Invalid soundcard memory block",
    "Out of sample handles",
    "Unable to open file",
    "Unable to read file",
    "Invalid module file",
    "Invalid instrument in module",
    "Invalid pattern data in module",
    "Invalid channel number",
    "Invalid sample handle",
    "Sound Device channels not open",
    "Sound Device hardware failure",
    "Invalid function arguments",
    "File does not exist",
    "Invalid file handle",
    "Access denied",
    "File exists",
    "Too many open files",
    "Disk full",
    "Unexpected end of file",
    "Invalid path",
    "Unable to write file",
    "Unable to lock Virtual DMA buffer",
    "Unable to use Virtual DMA Services",
    "Invalid Virtual DMA Service version",
    "DPMI failure",
    "Invalid segment descriptor",
    "Out of system resources",
    "Invalid device used",
    "Unsupported function used",
    "Device is not available",
    "Device is busy",
    "Unsupported output mode used",
    "Unable to lock memory",
};

platform::SoundKit& kit() { return platform::machine().soundKit(); }

// How far start-up got, so that a failure shuts down just what is running.
enum class KitStage { none, initialised, loaded, playing };
KitStage stage = KitStage::none;

void check(int code)
{
    if (code != platform::kitOk)
        soundKitFailure(code);
}

}  // namespace

const char* soundKitMessage(int code)
{
    // A code outside the table gets the undefined error's text instead of reading past the end.
    if (code < 0 || code >= static_cast<int>(sizeof messages / sizeof *messages))
        return messages[platform::kitUndefinedError];
    return messages[code];
}

// Shuts down in the reverse order of start-up, each step only if the one before succeeded. A
// shut-down failure is reported in place of the original error; either way the exit status is 255.
void soundKitFailure(int code)
{
    const KitStage reached = stage;
    // Cleared before the kit is called, so that a failure raised again from here on would not
    // repeat the shut-down.
    stage = KitStage::none;
    int shutdown = platform::kitOk;
    if (reached == KitStage::playing)
        shutdown = kit().stop();
    if (shutdown == platform::kitOk && reached >= KitStage::loaded)
        shutdown = kit().freeModule();
    if (shutdown == platform::kitOk && reached >= KitStage::initialised)
        shutdown = kit().close();
    if (shutdown != platform::kitOk) {
        std::fprintf(stderr, "FATAL sound uninitialization failure: %s\n", soundKitMessage(shutdown));
        std::exit(255);
    }
    std::fprintf(stderr, "Sound Error: %s\n", soundKitMessage(code));
    std::exit(255);
}

void musicSetup(int argumentCount)
{
    kit().setDefaults();
    int output = 0;
    check(kit().detect(output));
    // The count includes the program's name, so more than 1 means at least one argument. Leaving
    // the dialogue without a choice ends the process before anything is initialised.
    if (argumentCount > 1 || kit().isNoSound(output)) {
        if (!kit().setupDialogue())
            std::exit(255);
    }
}

void musicStart(const char* songPath, platform::SoundKit::Status start)
{
    bool synchronised = true;
    check(kit().measureRefresh(synchronised));
    if (!synchronised) {
        const char* const warning = "Warning! Unable to synchronize to display refresh!\n"
                                    "This can lead to problems in music output and flickering.\n"
                                    "This usually happens only when running under Windows 95 - please consider\n"
                                    "running DOS programs in DOS instead.\n"
                                    "Press Esc to quit or any other key to continue\n";
        std::fputs(warning, stdout);
        std::fflush(stdout);
        platform::machine().showText(warning);
        // 27 is Esc. Nothing is initialised yet, so a plain exit is enough.
        if (platform::machine().readKey() == 27)
            std::exit(255);
    }
    check(kit().initialise());
    stage = KitStage::initialised;
    check(kit().loadModule(songPath));
    stage = KitStage::loaded;
    // Needs to come before the refresh timer starts: time spent preparing then adds nothing to
    // frameCount, and the song does not run ahead of the first scene.
    prepareScenes();
    check(kit().startRefreshTimer(frameTick));
    kit().startAt(start);  // {0, 0}: the song's beginning
    check(kit().play());
    // Set only after play() succeeds; if it fails, the module is freed and the kit closed without
    // a stop().
    stage = KitStage::playing;
}

// The length of one 64-row position at the song's current pace, 0 when the tempo is not positive.
// Speed 6 at tempo 125 gives (67200 + 62) / 125 = 538, the exact value being 537.6.
int32_t songPositionRefreshes()
{
    int speed = 0;
    int tempo = 0;
    check(kit().songPace(speed, tempo));
    // A tick lasts 2.5 / tempo seconds, 70 refreshes a second; rounded to the nearest refresh.
    return tempo > 0 ? static_cast<int32_t>((64L * speed * 175 + tempo / 2) / tempo) : 0;
}

// The stage drops before each call, not after: if stop() fails, soundKitFailure goes on with
// freeing the module and does not try stop() again.
void musicStop()
{
    // Each stage names what is still to be shut down should the next step fail.
    stage = KitStage::loaded;
    check(kit().stop());
    stage = KitStage::initialised;
    check(kit().freeModule());
    stage = KitStage::none;
    check(kit().close());
}
