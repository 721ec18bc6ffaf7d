#include <gtest/gtest.h>
#include <xmp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "composer.h"
#include "song/module_walk.h"

namespace {

const std::vector<uint8_t>& song()
{
    static const std::vector<uint8_t> bytes = composeSong();
    return bytes;
}

struct Spot {
    int position;
    int row;
};

// The song as libxmp loads it: which instruments strike on a row.
class LoadedSong {
public:
    LoadedSong() : ctx(xmp_create_context(), xmp_free_context)
    {
        EXPECT_EQ(xmp_load_module_from_memory(ctx.get(), song().data(), static_cast<long>(song().size())), 0);
        xmp_module_info info{};
        xmp_get_module_info(ctx.get(), &info);
        mod = info.mod;
    }
    // Names of the instruments whose notes start on the row.
    std::set<std::string> struck(Spot s) const
    {
        std::set<std::string> names;
        const xmp_pattern* pattern = mod->xxp[mod->xxo[s.position]];
        for (int ch = 0; ch < mod->chn; ++ch) {
            const xmp_event& e = mod->xxt[pattern->index[ch]]->event[s.row];
            if (e.note > 0 && e.note <= XMP_MAX_KEYS && e.ins > 0)
                names.insert(mod->xxi[e.ins - 1].name);
        }
        return names;
    }
    bool strikes(Spot s, std::initializer_list<const char*> any) const
    {
        const std::set<std::string> names = struck(s);
        for (const char* name : any)
            if (names.count(name))
                return true;
        return false;
    }
    const xmp_module* mod = nullptr;

private:
    std::unique_ptr<std::remove_pointer_t<xmp_context>, decltype(&xmp_free_context)> ctx;
};

// FNV-1a, 64 bits.
uint64_t digest(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

// The instruments use only exactly rounded arithmetic, so every machine must make the bytes that
// were recorded here; after a deliberate change to the song, record its new digest from this
// test's output.
TEST(Song, IsTheSameOnEveryRunAndMachine)
{
    EXPECT_EQ(composeSong(), song());
    EXPECT_EQ(digest(song()), 0xea5ffd081030cee6ull) << std::hex << "0x" << digest(song());
}

// Both players walk 24 positions of 64 rows at speed 6 (tempo 125), with nothing skipped.
TEST(Song, BothPlayersReportTheSamePositionsAndRows)
{
    const std::vector<RowStart> xmp = xmpWalk(song());
    std::vector<std::string> warnings;
    const std::vector<RowStart> openmpt = openmptWalk(song(), &warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(xmp, openmpt);
    ASSERT_EQ(xmp.size(), 24u * 64);
    for (size_t i = 0; i < xmp.size(); ++i)
        ASSERT_EQ(xmp[i], (RowStart{static_cast<int>(i / 64), static_cast<int>(i % 64), 6})) << i;

    LoadedSong loaded;
    EXPECT_EQ(loaded.mod->spd, 6);
    EXPECT_EQ(loaded.mod->bpm, 125);
}

TEST(Song, BeatsFallOnEveryFourthRowWhereTheScenesBeat)
{
    LoadedSong s;
    // Rings to greetings; the greetings start counting at row 16 of position 17.
    for (int position = 5; position <= 18; ++position)
        for (int row = position == 17 ? 16 : 0; row < 64; row += 4)
            EXPECT_TRUE(s.strikes({position, row}, {"kick"})) << position << "/" << row;
}

TEST(Song, AccentsStandOnTheSyncRows)
{
    LoadedSong s;
    const Spot accents[] = {
        {1, 0},   {1, 32},                                     // the reveal opens, then turns
        {2, 0},   {2, 32},  {2, 48},  {2, 54},  {2, 60},       // zoom resets
        {3, 0},   {3, 32},  {3, 48},  {3, 52},  {3, 56},       //
        {4, 0},   {4, 4},   {4, 8},   {4, 10},  {4, 12}, {4, 14},  // ring steps
        {5, 0},   {7, 0},   {7, 32},  {8, 32},                 // rings pulse; the lens drops, blanking grows
        {9, 0},   {11, 0},  {13, 0},  {15, 0},  {17, 16}, {19, 0},  // fire, tunnel, balls, grid, greetings, 3D
        {13, 51}, {13, 54}, {13, 57}, {13, 58}, {13, 59}, {13, 62},  // balls
        {14, 51}, {14, 54}, {14, 57}, {14, 58}, {14, 59}, {14, 62},  //
        {22, 32}, {23, 32},                                    // the closing dissolve
    };
    for (const Spot& a : accents)
        EXPECT_TRUE(s.strikes(a, {"crash", "stab", "tom", "pluck"})) << a.position << "/" << a.row;
    for (int row = 54; row < 64; ++row)  // the fire's beats come on every row
        EXPECT_TRUE(s.strikes({10, row}, {"snare"})) << "10/" << row;
}

// A loop that does not join up clicks on every turn: across the turn from its end back to its start
// the waveform must bend no more sharply (second difference) than anywhere inside it.
TEST(Song, LoopsJoinSmoothly)
{
    LoadedSong s;
    int looped = 0;
    for (int i = 0; i < s.mod->smp; ++i) {
        const xmp_sample& x = s.mod->xxs[i];
        if (!(x.flg & XMP_SAMPLE_LOOP))
            continue;
        ++looped;
        ASSERT_TRUE(x.flg & XMP_SAMPLE_16BIT) << x.name;
        const auto* d = reinterpret_cast<const int16_t*>(x.data);
        auto bend = [](int before, int at, int after) { return std::abs(after - 2 * at + before); };
        int largest = 0;
        for (int k = x.lps + 1; k + 1 < x.lpe; ++k)
            largest = std::max(largest, bend(d[k - 1], d[k], d[k + 1]));
        const int first = x.lps, last = x.lpe - 1;
        EXPECT_LE(bend(d[last - 1], d[last], d[first]), largest) << s.mod->xxi[i].name;
        EXPECT_LE(bend(d[last], d[first], d[first + 1]), largest) << s.mod->xxi[i].name;
    }
    EXPECT_GE(looped, 3);  // bass, pad, lead
}

// Played the way the show plays it (libxmp's default mixer, 44,100 Hz stereo, with any of the
// interpolations the set-up dialogue offers), the song never reaches full scale; nor is it too quiet.
TEST(Song, NeverClips)
{
    for (int interpolation : {XMP_INTERP_LINEAR, XMP_INTERP_NEAREST, XMP_INTERP_SPLINE}) {
        SCOPED_TRACE(interpolation);
        xmp_context ctx = xmp_create_context();
        ASSERT_EQ(xmp_load_module_from_memory(ctx, song().data(), static_cast<long>(song().size())), 0);
        ASSERT_EQ(xmp_start_player(ctx, 44100, 0), 0);
        ASSERT_EQ(xmp_set_player(ctx, XMP_PLAYER_INTERP, interpolation), 0);
        int peak = 0;
        double energy = 0;
        size_t count = 0;
        xmp_frame_info info{};
        while (xmp_play_frame(ctx) == 0) {
            xmp_get_frame_info(ctx, &info);
            if (info.loop_count > 0)
                break;
            const auto* samples = static_cast<const int16_t*>(info.buffer);
            for (int i = 0; i < info.buffer_size / 2; ++i) {
                peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
                energy += static_cast<double>(samples[i]) * samples[i];
            }
            count += static_cast<size_t>(info.buffer_size / 2);
        }
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
        const double peakDb = 20 * std::log10(peak / 32768.0);
        const double rmsDb = 10 * std::log10(energy / static_cast<double>(count) / (32768.0 * 32768.0));
        EXPECT_LT(peakDb, -0.5);
        EXPECT_GT(rmsDb, -24.0);
    }
}

}  // namespace
