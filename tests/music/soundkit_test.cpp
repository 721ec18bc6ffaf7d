// The show's side of the sound kit on the virtual machine: the dialogue rule, the refresh
// warning, and failures ending through the kit's report (a missing or invalid module: see
// tests/platform/live/velk_sound_test.cpp, which runs the program).
#include <gtest/gtest.h>

#include <unistd.h>

#include "driver/end_screen.h"
#include "driver/loading.h"
#include "driver/show.h"
#include "fixtures/expected_texts.h"
#include "fixtures/fixture_song.h"
#include "music/soundkit.h"
#include "platform/virtual/virtual_machine.h"

namespace {


// Death tests read standard error only; the show's standard output joins it there.
void joinOutputToError() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST(MusicSetup, TheDialogueComesWithAnArgumentOrWithoutAnOutput)
{
    struct Case {
        int argumentCount;
        bool outputFound;
        int dialogues;
    } cases[] = {{1, true, 0}, {2, true, 1}, {5, true, 1}, {1, false, 1}, {2, false, 1}};
    // The count includes the program itself, so 1 means no argument was given. The last case has
    // both reasons at once and still expects a single dialogue.
    for (const Case& c : cases) {
        platform::VirtualOptions options;
        options.sound.outputFound = c.outputFound;
        platform::VirtualMachine machine(options);
        platform::useMachine(machine);
        musicSetup(c.argumentCount);
        EXPECT_EQ(machine.virtualKit().dialoguesShown(), c.dialogues)
            << c.argumentCount << " arguments, output found " << c.outputFound;
    }
}

TEST(MusicSetup, CancellingTheDialogueEndsWith255AndPrintsNothing)
{
    platform::VirtualOptions options;
    options.sound.dialogueConfirms = false;
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    // The count of 2 is what brings the dialogue up, as an output is not reported missing here.
    // The streams are joined inside the statement, which runs in the death test's child process,
    // so this process keeps its own standard output; without the join the empty pattern would miss
    // anything printed there.
    EXPECT_EXIT((joinOutputToError(), musicSetup(2)), testing::ExitedWithCode(255), "^$");
}

TEST(MusicStart, EscAtTheRefreshWarningEndsWith255)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong());
    platform::VirtualOptions options;
    options.sound.steadyClock = false;
    // 27 is the Esc key's code; the next test presses Enter, 13, at the same point.
    options.keys = {{0, 27}};
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    EXPECT_EXIT((joinOutputToError(), showMain(1)), testing::ExitedWithCode(255), std::string("^") + refreshWarning + "$");
}

TEST(MusicStart, AnotherKeyAtTheRefreshWarningGoesOn)
{
    FixtureDirectory directory;
    // The show runs to its end here, so the fixture gets the show's own pattern count and speed,
    // which the Esc test can do without because it exits at the warning.
    writeFixture(fixtureSong(showSongPatterns, showSongSpeed));
    platform::VirtualOptions options;
    options.sound.steadyClock = false;
    options.keys = {{0, 13}};
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    testing::internal::CaptureStdout();
    EXPECT_EQ(showMain(1), 0);
    // An exact comparison: the end screen follows the warning directly, with nothing printed
    // between or after them.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), refreshWarning + endScreenBytes(false));
}

// A virtual kit whose shut-down steps fail with chosen codes.
class FailingKit : public platform::VirtualSoundKit {
public:
    int stopCode = platform::kitOk;
    int freeCode = platform::kitOk;
    // Relies on kitOk being zero. With a failing code set, the real step is skipped altogether, so
    // the kit underneath is not stopped; freeModule works the same way.
    int stop() override { return stopCode ? stopCode : VirtualSoundKit::stop(); }
    int freeModule() override { return freeCode ? freeCode : VirtualSoundKit::freeModule(); }
};

class FailingKitMachine : public platform::VirtualMachine {
public:
    // Hands the show this kit in place of the machine's own, so codes set on the member are the
    // ones musicStop meets.
    platform::SoundKit& soundKit() override { return kit; }
    FailingKit kit;
};

TEST(MusicStop, AFailingStepIsReportedAndAFailingShutDownIsFatal)
{
    // What matters is which failure comes first. A failed stop is reported with its own code if
    // freeing then works; if freeing fails too, the fatal message names the freeing's code and the
    // stop's goes unmentioned. Freeing that fails after a good stop is an ordinary error.
    struct Case {
        int stopCode;
        int freeCode;
        const char* report;
    } cases[] = {
        {platform::kitHardwareFailure, platform::kitOk, "^Sound Error: Sound Device hardware failure\n$"},
        {platform::kitHardwareFailure, platform::kitOutOfMemory,
         "^FATAL sound uninitialization failure: Out of memory\n$"},
        {platform::kitOk, platform::kitDeviceNotAvailable, "^Sound Error: Device is not available\n$"},
    };
    for (const Case& c : cases) {
        FixtureDirectory directory;
        writeFixture(fixtureSong());
        FailingKitMachine machine;
        machine.kit.stopCode = c.stopCode;
        machine.kit.freeCode = c.freeCode;
        platform::useMachine(machine);
        // The start-up runs outside the death test, so only musicStop's exit and messages are
        // judged. The failing codes can be set beforehand because they touch only the stop and
        // free steps.
        musicSetup(1);
        loadingScreenBegin();
        musicStart();
        EXPECT_EXIT(musicStop(), testing::ExitedWithCode(255), c.report);
    }
}

}  // namespace
