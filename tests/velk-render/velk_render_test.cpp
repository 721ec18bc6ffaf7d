// velk-render's parts (frame hash, progress line, contact sheet, show-length estimate), and
// velk-render as a program where a shell script reaches badly: its WAV against the audio the
// virtual back end played in a run of its own, and a song that stalls the closing dissolve.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "contact_sheet.h"
#include "driver/show.h"
#include "fixtures/fixture_song.h"
#include "frame_hash.h"
#include "platform/virtual/virtual_machine.h"
#include "progress.h"
#include "show_length.h"

namespace {

const std::string render = VELK_RENDER;

// velk-render with these arguments, in the current directory; standard output goes to out.txt,
// standard error to err.txt. Its exit status.
int runRender(const std::string& arguments)
{
    const int result = std::system((render + " " + arguments + " > out.txt 2> err.txt").c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

std::string fileText(const std::string& path)
{
    const std::vector<uint8_t> bytes = fileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

uint32_t little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<uint32_t>(bytes.at(at + 3)) << 24;
}

uint32_t big32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 | bytes.at(at + 2) << 8 | bytes.at(at + 3);
}

// The show run in this process on the virtual machine from the current directory: the samples
// its audio sink received, as a WAV file's little-endian bytes, and the refreshes it ran.
struct PlayedShow {
    std::vector<uint8_t> audio;
    uint32_t refreshes = 0;
};

PlayedShow playShow(platform::VirtualOptions options)
{
    PlayedShow played;
    options.sound.audioSink = [&](const int16_t* samples, size_t frames) {
        for (size_t i = 0; i < 2 * frames; ++i) {
            played.audio.push_back(static_cast<uint8_t>(samples[i] & 0xFF));
            played.audio.push_back(static_cast<uint8_t>(static_cast<uint16_t>(samples[i]) >> 8));
        }
    };
    platform::VirtualMachine machine(options);
    platform::useMachine(machine);
    testing::internal::CaptureStdout();
    showMain(1);
    testing::internal::GetCapturedStdout();
    played.refreshes = machine.refreshes();
    return played;
}

// The WAV's sample bytes, after checking that its header counts exactly them.
std::vector<uint8_t> wavSamples(const std::string& path)
{
    const std::vector<uint8_t> wav = fileBytes(path);
    if (wav.size() < 44) {
        ADD_FAILURE() << path << " has " << wav.size() << " bytes";
        return {};
    }
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(little32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(little32(wav, 40), wav.size() - 44);
    return std::vector<uint8_t>(wav.begin() + 44, wav.end());
}

TEST(FrameHash, IsXxh3OfThePixelsAndThenThePalette)
{
    // The value `xxhsum -H3` gives for a file of these 64,768 bytes.
    std::vector<uint8_t> bytes(64768);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 300);
    EXPECT_EQ(frameHash(bytes.data(), bytes.data() + 64000), 0x49e1d869b5d96338ull);
    bytes[64000 + 767] ^= 1;  // the last palette byte counts too
    EXPECT_NE(frameHash(bytes.data(), bytes.data() + 64000), 0x49e1d869b5d96338ull);
}

TEST(Progress, LineShowsRefreshesDoneOfTheLengthTheSceneAndTheSpeed)
{
    EXPECT_EQ(Progress::line(6063, 12126, 6, 3031.6),
              "[###############...............] 6063/12126 refreshes  scene 6  3032 refreshes/s (43.3x)");
    // Past an estimate that fell short the bar stays full and the count goes on.
    EXPECT_EQ(Progress::line(700, 600, 2, 700),
              "[##############################] 700/700 refreshes  scene 2  700 refreshes/s (10.0x)");
}

// Everything written to file, which is closed.
std::string readBack(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char block[256];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, got);
    std::fclose(file);
    return text;
}

TEST(Progress, ShowsNothingButItsNotesWhenNotOnATerminal)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    Progress progress(out, false, 100);
    progress.update(10, 1);
    progress.note("velk-render: a note");
    progress.update(20, 1);
    progress.finish(30);
    EXPECT_EQ(readBack(out), "velk-render: a note\n");
}

TEST(Progress, OnATerminalRedrawsItsLineAndEndsItOnce)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    Progress progress(out, true, 100);
    progress.update(10, 1);
    progress.note("note");
    progress.finish(90);
    progress.finish(95);
    const std::string written = readBack(out);
    EXPECT_EQ(written.find("\r[###.."), 0u) << written;
    EXPECT_NE(written.find("\r\033[Knote\n"), std::string::npos) << written;
    // The end: the show's length is then known, the bar full.
    EXPECT_NE(written.find("[##############################] 90/90 refreshes  scene 1"), std::string::npos) << written;
    EXPECT_EQ(written.back(), '\n');
    EXPECT_EQ(written.find("95/"), std::string::npos) << written;
}

// A frame whose every pixel is value, through a palette whose every entry is colour.
struct Frame {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
    Frame(uint8_t value, uint8_t colour) : pixels(64000, value), palette(768, colour) {}
};

TEST(ContactSheet, TakesThePictureOnScreenAtEveryWholeSecond)
{
    ContactSheet sheet;
    // Loading presents several pictures at refresh 0; the last of them is on screen then.
    sheet.present(0, 0, Frame(1, 0).pixels.data(), Frame(1, 0).palette.data());
    for (uint32_t refresh = 0; refresh <= 150; ++refresh) {
        const Frame frame(static_cast<uint8_t>(refresh), 2);
        sheet.present(refresh, refresh < 100 ? 1 : 2, frame.pixels.data(), frame.palette.data());
    }
    ASSERT_EQ(sheet.cells().size(), 3u);
    for (uint32_t second = 0; second < 3; ++second) {
        const ContactSheet::Cell& cell = sheet.cells()[second];
        EXPECT_EQ(cell.second, 70 * second);
        EXPECT_EQ(cell.refresh, 70 * second);
        EXPECT_EQ(cell.scene, second < 2 ? 1 : 2);
        EXPECT_EQ(cell.pixels[12345], static_cast<uint8_t>(70 * second));
    }
}

TEST(ContactSheet, WithPassesOfThreeRefreshesTakesTheLastPictureBeforeEachSecond)
{
    ContactSheet sheet;
    for (uint32_t refresh = 0; refresh <= 144; refresh += 3) {
        const Frame frame(static_cast<uint8_t>(refresh), 2);
        sheet.present(refresh, 4, frame.pixels.data(), frame.palette.data());
    }
    ASSERT_EQ(sheet.cells().size(), 3u);
    EXPECT_EQ(sheet.cells()[0].refresh, 0u);
    EXPECT_EQ(sheet.cells()[1].refresh, 69u);
    EXPECT_EQ(sheet.cells()[2].refresh, 138u);
}

TEST(ScreenSampler, TakesBothEndsOfTheRangeAndEveryStepBetween)
{
    // Cases: every refresh presented; passes of three refreshes (the picture before a chosen
    // refresh stands for it); a range ending after the last presentation.
    struct Case {
        uint32_t pass, lastPresented;
        std::vector<uint32_t> chosen, shownAt;
    };
    const Case cases[] = {
        {1, 200, {50, 60, 70, 80, 90}, {50, 60, 70, 80, 90}},
        {3, 200, {50, 60, 70, 80, 90}, {48, 60, 69, 78, 90}},
        {1, 75, {50, 60, 70}, {50, 60, 70}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> chosen, shownAt;
        ScreenSampler sampler(50, 10, 90, [&](uint32_t refresh, const ScreenSampler::Picture& picture) {
            chosen.push_back(refresh);
            shownAt.push_back(picture.refresh);
            EXPECT_EQ(picture.pixels[0], static_cast<uint8_t>(picture.refresh));
        });
        for (uint32_t refresh = 0; refresh <= c.lastPresented; refresh += c.pass) {
            const Frame frame(static_cast<uint8_t>(refresh), 2);
            sampler.present(refresh, 1, frame.pixels.data(), frame.palette.data());
        }
        sampler.finish();
        EXPECT_EQ(chosen, c.chosen) << "pass " << c.pass;
        EXPECT_EQ(shownAt, c.shownAt) << "pass " << c.pass;
    }
}

TEST(ContactSheet, WritesTenSecondsARowEachLabelledWithItsRefreshAndScene)
{
    FixtureDirectory directory;
    ContactSheet sheet;
    for (uint32_t refresh = 0; refresh <= 70 * 24; refresh += 7) {
        const Frame frame(static_cast<uint8_t>(refresh / 70), static_cast<uint8_t>(refresh % 64));
        sheet.present(refresh, 3, frame.pixels.data(), frame.palette.data());
    }
    ASSERT_TRUE(sheet.write("sheet.png"));
    EXPECT_EQ(sheet.cells().size(), 25u);  // seconds 0 to 24, the last presented at its very refresh
    const std::vector<uint8_t> png = fileBytes("sheet.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(big32(png, 16), static_cast<uint32_t>(ContactSheet::gap + 10 * ContactSheet::cellWidth));
    EXPECT_EQ(big32(png, 20), static_cast<uint32_t>(ContactSheet::gap + 3 * ContactSheet::cellHeight));
    EXPECT_EQ(ContactSheet::label(5915, 6), "REFRESH 5915  SCENE 6 TUNNEL");
    EXPECT_EQ(ContactSheet::label(70, 2), "REFRESH 70  SCENE 2 ZOOM WINDOW");
    EXPECT_EQ(ContactSheet::label(0, 0), "REFRESH 0  SCENE 0 LOADING");
    EXPECT_FALSE(ContactSheet().write("empty.png"));  // no second reached: nothing to show
}

void noTick() {}

TEST(VirtualKit, CountsTheTimesTheSongHasStartedOver)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong(1));
    platform::VirtualSoundKit kit;
    ASSERT_EQ(kit.loadModule("velk.s3m"), platform::kitOk);
    ASSERT_EQ(kit.startRefreshTimer(noTick), platform::kitOk);
    ASSERT_EQ(kit.play(), platform::kitOk);
    // 64 rows of 5,292 samples: the song starts over in the refresh that mixes sample 338,688.
    for (int refresh = 1; refresh <= 537; ++refresh)
        ASSERT_TRUE(kit.refresh());
    EXPECT_EQ(kit.songLoops(), 0);
    ASSERT_TRUE(kit.refresh());
    EXPECT_EQ(kit.songLoops(), 1);
    for (int refresh = 539; refresh <= 2 * 538; ++refresh)
        ASSERT_TRUE(kit.refresh());
    EXPECT_EQ(kit.songLoops(), 2);
}

TEST(ShowLength, ASongThatNeverGetsThereIsPlayedOnceToItsEnd)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong(1));
    // One 64-row pattern at 8.4 refreshes a row: velk-render ends the show at refresh 538.
    EXPECT_NEAR(static_cast<double>(estimateShowRefreshes("velk.s3m")), 538, 2);
    EXPECT_EQ(estimateShowRefreshes("no-such-song.s3m"), 0u);
}

// The WAV holds exactly the samples the virtual back end handed its audio sink in a show run of
// its own (in this process), refresh by refresh, header included.
TEST(VelkRenderWav, EqualsTheAudioTheVirtualBackEndPlayed)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong());
    ASSERT_EQ(runRender("--wav a.wav --esc-at 700"), 0) << fileText("err.txt");
    const std::vector<uint8_t> written = wavSamples("a.wav");
    platform::VirtualOptions options;
    options.keys.emplace(700, 27);
    const PlayedShow played = playShow(options);
    ASSERT_EQ(written.size(), played.audio.size());
    EXPECT_TRUE(written == played.audio);
    EXPECT_EQ(written.size() % 2520, 0u);  // whole refreshes of 630 stereo samples
}

// The flash report has a line per refresh and the summary its verdict; the plot is a PNG; and
// --gentle leaves the frame lines (the show's own pictures) as they are.
TEST(VelkRenderFlashes, ReportPlotAndGentleFrameLines)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong());
    ASSERT_EQ(runRender("--frames --esc-at 700"), 0) << fileText("err.txt");
    const std::string frames = fileText("out.txt");
    ASSERT_EQ(runRender("--frames --esc-at 700 --gentle --flash-report f.csv --flash-plot f.png"), 0)
        << fileText("err.txt");
    EXPECT_EQ(fileText("out.txt"), frames);
    EXPECT_NE(fileText("err.txt").find("velk-render: flashes (gentle): passes"), std::string::npos) << fileText("err.txt");
    std::istringstream csv(fileText("f.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "refresh,time,scene,general_transitions,red_transitions,general_flashes,red_flashes,"
                    "largest_field_share,result,pattern");
    int rows = 0;
    while (std::getline(csv, line)) {
        EXPECT_EQ(line.rfind(std::to_string(rows) + ",", 0), 0u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 9) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 700);  // refreshes 0 to 699: Esc at 700 ends the show
    const std::vector<uint8_t> png = fileBytes("f.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

// A report that cannot be written whole is an error (status 1, a line saying so), and a report
// there before stays as it was: a device that is always full, a missing directory, and a small
// disk filled up where this test may mount one (as root).
TEST(VelkRenderFlashes, AReportThatCannotBeWrittenWholeFailsAndKeepsTheOldOne)
{
    FixtureDirectory directory;
    writeFixture(fixtureSong());
    EXPECT_EQ(runRender("--esc-at 140 --flash-report /dev/full"), 1);
    EXPECT_NE(fileText("err.txt").find("velk-render: cannot write /dev/full"), std::string::npos) << fileText("err.txt");
    EXPECT_EQ(runRender("--esc-at 140 --flash-plot missing/f.png"), 1);
    EXPECT_NE(fileText("err.txt").find("cannot write"), std::string::npos) << fileText("err.txt");

    std::filesystem::create_directory("small");
    if (mount("tmpfs", "small", "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no small disk can be mounted here";
    {
        std::ofstream("small/f.csv") << "old report\n";
        std::ofstream fill("small/fill", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 16 && fill.write(block.data(), block.size()) && fill.flush(); ++i) {
        }
    }
    EXPECT_EQ(runRender("--esc-at 140 --flash-report small/f.csv"), 1);
    EXPECT_NE(fileText("err.txt").find("cannot write"), std::string::npos) << fileText("err.txt");
    EXPECT_EQ(fileText("small/f.csv"), "old report\n");
    EXPECT_EQ(umount("small"), 0);
}

// A song whose every pattern breaks at row 20: the 3D animation ends past position 22, and the
// dissolve, which heeds no Esc, waits for row 32 for ever. velk-render ends the show as Esc would
// once the song starts over, then stops it 700 refreshes later: status 1, outputs complete.
TEST(VelkRenderSongEnd, ADissolveThatNeverGetsItsRowIsStopped)
{
    FixtureDirectory directory;
    S3mModule song = fixtureSong(showSongPatterns, showSongSpeed);
    for (S3mPattern& pattern : song.patterns)
        pattern.rows[20][1].command = 'C';
    writeFixture(song);
    ASSERT_EQ(runRender("--frames --wav a.wav"), 1) << fileText("err.txt");
    unsigned loopedAt = 0;
    unsigned stoppedAt = 0;
    std::string err = fileText("err.txt");
    const size_t looped = err.find("started over at refresh ");
    const size_t stopped = err.find("stopped at refresh ");
    ASSERT_NE(looped, std::string::npos) << err;
    ASSERT_NE(stopped, std::string::npos) << err;
    std::sscanf(err.c_str() + looped, "started over at refresh %u", &loopedAt);
    std::sscanf(err.c_str() + stopped, "stopped at refresh %u", &stoppedAt);
    EXPECT_EQ(stoppedAt, loopedAt + 701);
    const std::string out = fileText("out.txt");
    EXPECT_NE(out.find(" 11 "), std::string::npos);        // it got to the dissolve
    EXPECT_EQ(out.find("E S C"), std::string::npos);        // and no end screen
    EXPECT_EQ(wavSamples("a.wav").size(), 2520u * stoppedAt);  // every refresh's samples
}

#ifdef VELK_DATA_DIR
TEST(ShowLength, OurShowEndsWhereTheEstimateSays)
{
    // The last frame line of regression lists 1 and 2 is the show's last presented refresh; the
    // dissolve's last pass takes one more wait.
    for (const auto& [list, passCost] : {std::pair{"whole_show.txt", 1}, std::pair{"pass_cost_3.txt", 3}}) {
        std::ifstream in(std::string(VELK_REGRESSION_DIR) + "/" + list);
        unsigned last = 0;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                std::sscanf(line.c_str(), "%u", &last);
        EXPECT_NEAR(static_cast<double>(estimateShowRefreshes(VELK_DATA_DIR "/velk.s3m", passCost)),
                    last + passCost, passCost)
            << list;
    }
}

TEST(VelkRenderWav, OfOurWholeShowEqualsTheAudioTheVirtualBackEndPlayed)
{
    FixtureDirectory directory;
    const std::string wav = directory.path() + "/show.wav";
    ASSERT_EQ(runRender(std::string("--data ") + VELK_DATA_DIR + " --wav show.wav"), 0) << fileText("err.txt");
    const std::vector<uint8_t> written = wavSamples(wav);
    ASSERT_EQ(chdir(VELK_DATA_DIR), 0);
    const PlayedShow played = playShow({});
    ASSERT_EQ(written.size(), played.audio.size());
    EXPECT_TRUE(written == played.audio);
    // The show's every refresh, the one of the dissolve's last pass (never presented) included.
    EXPECT_EQ(written.size(), 2520u * played.refreshes);
}
#endif

}  // namespace
