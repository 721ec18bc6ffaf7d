/*
 * Tests what happens before the show starts: turning the command line into options, and choosing
 * which archive and song to open. The option tests go through parse, which supplies the program
 * name, and then look at the fields, the count of arguments that are not options, and the error
 * text, which is empty on success. The file tests build a small directory tree and call
 * findShowFiles repeatedly on one setup, so the order of creating and removing files matters
 * there. The last test checks the form of the installed data path.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <filesystem>
#include <vector>

#include "driver/data_location.h"
#include "driver/options.h"
#include "fixtures/fixture_directory.h"

namespace {

// Puts a program name in front, as in a real argv, so the cases list only what a user types.
ShowOptions parse(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "velk");
    return parseShowOptions(static_cast<int>(arguments.size()), arguments.data());
}

// A repeated option takes its last value: scene 11 followed by scene 1 gives 1. Values are
// consumed with their option, so in "--scene 7 x --fullscreen" only x counts as another argument.
// Without --window both sides stay 0.
TEST(ShowOptions, OptionsAreTakenOutAndTheRestStillOpensTheSetUp)
{
    struct Case {
        std::vector<const char*> arguments;
        int scene;
        std::string data;
        bool fullscreen;
        int width;
        int height;
        int others;
    } cases[] = {
        {{}, 1, "", false, 0, 0, 0},
        {{"-s"}, 1, "", false, 0, 0, 1},
        {{"--scene", "7", "x", "--fullscreen"}, 7, "", true, 0, 0, 1},
        {{"--data", "/tmp/d", "--window", "1280x960"}, 1, "/tmp/d", false, 1280, 960, 0},
        {{"--scene", "11", "--scene", "1"}, 1, "", false, 0, 0, 0},
        {{"--Scene", "3"}, 1, "", false, 0, 0, 2},  // not an option: two arguments
    };
    for (const Case& c : cases) {
        const ShowOptions o = parse(c.arguments);
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.scene, c.scene);
        EXPECT_EQ(o.dataDirectory, c.data);
        EXPECT_EQ(o.fullscreen, c.fullscreen);
        EXPECT_EQ(o.windowWidth, c.width);
        EXPECT_EQ(o.windowHeight, c.height);
        EXPECT_EQ(o.otherArguments, c.others);
    }
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"--gentle"}).gentle);
    EXPECT_EQ(parse({"--gentle"}).otherArguments, 0);
    // Both ends of the volume range are accepted, and full volume is the default.
    EXPECT_EQ(parse({"--volume", "0"}).volume, 0);
    EXPECT_EQ(parse({"--volume", "100"}).volume, 100);
    EXPECT_EQ(parse({}).volume, 100);
    // Options may stand between other arguments: "dummy" belongs to --audio-device, which leaves x
    // and y as the two others, x being the first.
    const ShowOptions sound = parse({"x", "--no-sound", "--audio-device", "dummy", "--list-audio-devices", "y"});
    EXPECT_TRUE(sound.noSound && sound.listAudioDevices);
    EXPECT_EQ(sound.audioDevice, "dummy");
    EXPECT_EQ(sound.otherArguments, 2);
    EXPECT_EQ(sound.firstOther, "x");
}

TEST(ShowOptions, HowPicturesMeetTheDisplay)
{
    struct Case {
        std::vector<const char*> arguments;
        bool blend, desktopRefresh, vrr;
    } cases[] = {
        {{}, false, false, false},
        {{"--motion", "blend"}, true, false, false},
        {{"--motion", "blend", "--motion", "nearest"}, false, false, false},
        {{"--refresh", "desktop", "--vrr"}, false, true, true},
        {{"--refresh", "desktop", "--refresh", "auto"}, false, false, false},
    };
    for (const Case& c : cases) {
        const ShowOptions o = parse(c.arguments);
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.blend, c.blend);
        EXPECT_EQ(o.desktopRefresh, c.desktopRefresh);
        EXPECT_EQ(o.vrr, c.vrr);
        EXPECT_EQ(o.otherArguments, 0);
    }
    // A wrong value and a missing one give the same message, which names the accepted words.
    EXPECT_EQ(parse({"--motion", "smooth"}).error, "--motion needs nearest or blend");
    EXPECT_EQ(parse({"--refresh", "70"}).error, "--refresh needs auto or desktop");
    EXPECT_EQ(parse({"--motion"}).error, "--motion needs nearest or blend");
}

TEST(ShowOptions, BadValuesAreErrors)
{
    // Scenes 0 and 12 lie just outside the accepted 1 to 11. The twenty nines exceed even 64 bits,
    // so overflow must be an error and not wrap into a valid number. Signs, spaces and trailing
    // characters are refused too.
    const std::vector<std::vector<const char*>> cases = {
        {"--scene"}, {"--scene", "0"}, {"--scene", "12"}, {"--scene", "3x"}, {"--scene", " 3"},
        {"--scene", "+3"}, {"--scene", "99999999999999999999"}, {"--data"}, {"--data", ""},
        {"--window"}, {"--window", "640"}, {"--window", "640x"}, {"--window", "x480"},
        {"--window", "0x480"}, {"--window", "640x-480"}, {"--window", "640x480x2"}, {"--window", "99999x480"},
    };
    for (const auto& arguments : cases)
        EXPECT_NE(parse(arguments).error, "") << testing::PrintToString(arguments);
    for (const auto& arguments : std::vector<std::vector<const char*>>{{"--volume"}, {"--volume", "101"}, {"--volume", "-1"},
                                                                      {"--volume", "5%"}, {"--audio-device"}, {"--audio-device", ""}})
        EXPECT_NE(parse(arguments).error, "") << testing::PrintToString(arguments);
    // A size out of range says what the range is.
    EXPECT_NE(parse({"--window", "0x480"}).error.find("each side 1 to 16384"), std::string::npos);
}

TEST(ShowFiles, EachFileFromHereWhenItIsHereElseInstalled)
{
    FixtureDirectory directory;
    ASSERT_TRUE(std::filesystem::create_directory("installed"));
    // Makes an empty file. fopen creates no directories, so "installed" has to exist before the
    // first call.
    auto touch = [](const char* path) { std::fclose(std::fopen(path, "wb")); };
    touch("installed/velk.dat");
    touch("installed/velk.s3m");
    touch("velk.s3m");
    ASSERT_TRUE(std::filesystem::create_directory("velk.dat"));  // a directory is not the archive
    ShowSetup setup;
    // A value other than the one used by default, to show that the search changes the two paths
    // and leaves the rest of the setup alone.
    setup.firstScene = 5;
    // Archive and song are looked up separately: the song is found here, while the archive comes
    // from the installed directory.
    findShowFiles(setup, "", "installed");
    EXPECT_EQ(setup.archive, "installed/velk.dat");
    EXPECT_EQ(setup.song, "velk.s3m");
    EXPECT_EQ(setup.firstScene, 5);

    // "chosen" is never created, yet both paths point into it: the names are formed without
    // falling back when the files are absent.
    findShowFiles(setup, "chosen", "installed");  // a chosen directory is not searched past
    EXPECT_EQ(setup.archive, "chosen/velk.dat");
    EXPECT_EQ(setup.song, "chosen/velk.s3m");

    std::remove("installed/velk.s3m");
    std::remove("velk.s3m");
    findShowFiles(setup, "", "installed");  // nowhere: the plain name, for the kit's own report
    EXPECT_EQ(setup.song, "velk.s3m");
    // With no installed directory to try, the archive also falls back to its plain name, although
    // only a directory has that name here.
    findShowFiles(setup, "", "");
    EXPECT_EQ(setup.archive, "velk.dat");
}

TEST(ShowFiles, TheInstalledDataIsFoundFromTheProgramsOwnPlace)
{
    // The test program's directory (as Windows writes it, with backslashes), then the way from
    // the programs to the data (../share/velk from bin/; share/velk beside them in the zip).
    const std::string installed = installedDataDirectory();
    const std::string way = "share/velk";
    // Guards the subtractions below, which are unsigned and would wrap, and ensures there is a
    // character before the suffix. The suffix has 10 characters, so in a path of 25 it starts at
    // 15 and the separator is at 14.
    ASSERT_GT(installed.size(), way.size());
    EXPECT_EQ(installed.substr(installed.size() - way.size()), way);
    const char separator = installed[installed.size() - way.size() - 1];
    EXPECT_TRUE(separator == '/' || separator == std::filesystem::path::preferred_separator) << installed;
    // An absolute path keeps the data findable whatever the working directory is.
    EXPECT_TRUE(std::filesystem::path(installed).is_absolute()) << installed;
}

}  // namespace
