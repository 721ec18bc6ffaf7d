// The arrangement: 24 positions of four bars each in A minor, one section per scene, with the
// accents on the rows the scenes react to.
#include "composer.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "score.h"

namespace {

constexpr int positions = 24;

// Chords of A minor: bass root, then three voices led smoothly from one chord to the next.
constexpr Chord Am{33, {57, 60, 64}};
constexpr Chord F{41, {57, 60, 65}};
constexpr Chord C{36, {55, 60, 64}};
constexpr Chord G{43, {55, 59, 62}};
constexpr Chord Dm{38, {57, 62, 65}};
constexpr Chord E{40, {56, 59, 64}};
constexpr Chord Em{40, {55, 59, 64}};

constexpr Progression verse{Am, F, C, G};
constexpr Progression bridge{Dm, Am, F, E};
constexpr Progression lift{F, G, Em, Am};
constexpr Progression cadence{F, E, Am, Am};
constexpr Progression coda{Am, F, Am, Am};

// The melodies, one bar each ("note:rows"), joined into lines with bars().
// Theme A: a 3 + 3 + 2 figure falling from E and leaping back up, over the verse, and its
// answer. Beats 1 and 3 land on chord tones; the figure's second note hangs over beat 2.
constexpr const char* a1 = "E5:3 D5:3 C5:2 E5:2 A5:6";
constexpr const char* a2 = "F5:3 E5:3 C5:2 A4:8";
constexpr const char* a3 = "E5:3 D5:3 C5:2 E5:2 G5:6";
constexpr const char* a4 = "D5:3 B4:3 G4:2 B4:4 D5:4";
constexpr const char* answer2 = "F5:3 E5:3 F5:2 A5:8";
constexpr const char* answer3 = "G5:3 F5:3 E5:4 D5:2 C5:4";
constexpr const char* answer4 = "D5:6 E5:2 D5:4 B4:4";
// In the ball scene stabs and toms answer in the last bar, so the lead leaves it after one note.
constexpr const char* leaveToTheBalls = "D5:3 -:13";
// Theme B: a falling line over the bridge that leans on G sharp.
constexpr const char* b1 = "F5:6 E5:2 D5:4 A4:4";
constexpr const char* b2 = "C5:6 B4:2 A4:4 E5:4";
constexpr const char* b3 = "A5:6 G5:2 F5:4 C5:4";
constexpr const char* b4 = "B4:6 C5:2 B4:4 G#4:4";
constexpr const char* bHigh1 = "F5:6 E5:2 D5:4 A5:4";
constexpr const char* bHigh2 = "E5:6 D5:2 C5:4 E5:4";
constexpr const char* bHigh3 = "A5:6 G5:2 F5:4 A5:4";
constexpr const char* bHigh4 = "G#5:6 E5:2 D5:4 B4:4";
// Theme C: long notes over the lift.
constexpr const char* c1 = "A5:6 G5:2 F5:8";
constexpr const char* c2 = "G5:8 D5:4 B4:4";
constexpr const char* c3 = "B4:6 E5:6 G5:4";
constexpr const char* c4 = "A5:12 -:4";
constexpr const char* cHigh1 = "A5:8 C6:4 A5:4";
constexpr const char* cHigh2 = "B5:8 G5:4 D5:4";
constexpr const char* cHigh3 = "E5:6 G5:6 B5:4";
constexpr const char* cHigh4 = "A5:16";
// The cadence: F, E, and A minor from row 32.
constexpr const char* finale = "A5:6 G5:2 F5:4 A5:4 | G#5:6 A5:2 B5:8 | A5:32";

std::string bars(std::initializer_list<const char*> list)
{
    std::string line;
    for (const char* bar : list)
        line += (line.empty() ? "" : " | ") + std::string(bar);
    return line;
}

// Groove lines, one character per row of a beat or a bar.
constexpr const char* fourOnTheFloor = "x...";
constexpr const char* backbeat = "....x.......x...";
constexpr const char* backbeatGhost = "....x.......x..o";
constexpr const char* ghostNotes = "....x..o....x.o.";
constexpr const char* halfTime = "........x.......";
constexpr const char* pushedKick = "x...x...x...x.x.";
constexpr const char* offbeatHats = "o.x.";
constexpr const char* busyHats = "ooxo";
constexpr const char* openOffbeat = "..x.";
constexpr const char* tresillo = "R.^R.^O.R.^R.^O.";
constexpr const char* offbeatBass = "^.R.^.R.^.R.^.O.";
constexpr const char* drivingBass = "R.R.O.R.R.R.O.R.";
constexpr const char* heldBass = "R...............";

// Volumes of the mix.
constexpr int kickVolume = 56;
constexpr int snareVolume = 58;
constexpr int clapVolume = 40;
constexpr int hatVolume = 26;
constexpr int crashVolume = 40;
constexpr int bassVolume = 46;
constexpr int padVolume = 24;
constexpr int arpVolume = 16;
constexpr int leadVolume = 38;
constexpr int stabVolume = 30;
constexpr int riserVolume = 30;
constexpr int tomVolume = 44;

class Composer {
public:
    Composer() : score(positions) {}

    S3mModule compose()
    {
        intro(0);
        reveal(1);
        zoomWindow(2, 3);
        ringSteps(4);
        rings(5, 6);
        lens(7, 8);
        polarFire(9, 10);
        tunnel(11, 12);
        balls(13, 14);
        grid(15, 16);
        greetings(17, 18);
        animation(19, 22);
        closing(23);
        S3mModule& m = score.module();
        m.name = "velk";
        m.initialSpeed = 6;
        m.initialTempo = 125;
        m.channelPans = {8, 8, 9, 6, 10, 8, 4, 8, 12, 11, 6, 10, 5, 8, 11, 8};
        static_assert(channelCount == 16);
        m.orders.push_back(s3mEndOrder);
        m.samples = synthesizeInstruments();
        return m;
    }

private:
    // Kick on every beat, backbeat snare with a ghost note, hats; busy adds sixteenth hats and open
    // offbeats.
    void groove(int p, bool busy, int firstRow = 0, int lastRow = 63)
    {
        score.drums(p, kickChannel, kick, fourOnTheFloor, kickVolume, firstRow, lastRow);
        score.drums(p, snareChannel, snare, backbeatGhost, snareVolume, firstRow, lastRow);
        score.drums(p, hatChannel, closedHat, busy ? busyHats : offbeatHats, hatVolume, firstRow, lastRow);
        if (busy)
            score.drums(p, hatChannel, openHat, openOffbeat, hatVolume, firstRow, lastRow);
    }

    void clapOnBackbeat(int p, int firstRow = 0, int lastRow = 63)
    {
        score.drums(p, tomChannel, clap, backbeat, clapVolume, firstRow, lastRow);
    }

    // Drums, clap, the pumping pad and the bass over a progression, from firstBar on.
    void band(int p, const Progression& chords, bool busy, std::string_view bassRhythm = tresillo, int firstBar = 0)
    {
        groove(p, busy, firstBar * rowsPerBar);
        clapOnBackbeat(p, firstBar * rowsPerBar);
        score.pads(p, chords, padVolume, true, firstBar);
        score.bassLine(p, chords, bassRhythm, bassVolume, firstBar);
    }

    // Snare in eighths, then sixteenths, growing louder into the next position.
    void snareBuild(int p, int fromRow)
    {
        const int middle = (fromRow + 64) / 2;
        score.roll(p, snareChannel, snare, fromRow, middle - 1, 2, 18, 36);
        score.roll(p, snareChannel, snare, middle, 63, 1, 36, 60);
    }

    void sceneStart(int p, const Chord& chord)
    {
        score.hit(p, 0, crashChannel, crash, crashVolume);
        score.stabs(p, 0, chord, stabVolume);
    }

    void riserInto(int p, int row)
    {
        score.hit(p, row, riserChannel, riser, riserVolume);
    }

    // Smoke columns: the pad fades in with a plucked arpeggio, the pluck hints at the theme's end,
    // a riser leads into the reveal.
    void intro(int p)
    {
        score.pads(p, verse, padVolume + 4, false);
        for (int v = 0; v < 3; ++v)
            score.fade(p, padChannel + v, 0, 15, 4, padVolume + 4);
        score.arpeggio(p, verse, 2, arpVolume);
        score.melody(p, 32, leadChannel, pluck, bars({a3, a4}), arpVolume + 8);
        riserInto(p, 48);
    }

    // The reveal opens over a soft kick and held bass; at row 32 the window turns to close and the
    // groove comes in, building into the zoom.
    void reveal(int p)
    {
        score.hit(p, 0, crashChannel, crash, crashVolume - 10);
        score.pads(p, verse, padVolume + 4, false, 0, 1);
        score.pads(p, verse, padVolume, true, 2, 3);
        score.bassLine(p, verse, heldBass, bassVolume - 14, 0, 1);
        score.bassLine(p, verse, tresillo, bassVolume, 2, 3);
        score.drums(p, kickChannel, kick, fourOnTheFloor, kickVolume - 24, 0, 31);
        score.drums(p, hatChannel, closedHat, offbeatHats, hatVolume - 6, 0, 31);
        score.arpeggio(p, verse, 2, arpVolume - 4, 0, 1);
        score.hit(p, 32, crashChannel, crash, crashVolume);
        score.stabs(p, 32, C, stabVolume + 6);
        groove(p, false, 32, 47);
        score.drums(p, kickChannel, kick, fourOnTheFloor, kickVolume, 48, 63);
        snareBuild(p, 48);
        riserInto(p, 48);
    }

    // The zoom window jumps back on stabs: position 2 rows 32, 48, 54, 60; position 3 rows 0,
    // 32, 48, 52, 56.
    void zoomWindow(int first, int second)
    {
        for (int p : {first, second}) {
            band(p, p == first ? verse : bridge, false);
            score.arpeggio(p, p == first ? verse : bridge, 2, arpVolume);
        }
        sceneStart(first, Am);
        score.hit(first, 32, crashChannel, crash, crashVolume);
        for (int row : {32, 48, 54, 60})
            score.stabs(first, row, row == 32 ? C : G, stabVolume);
        sceneStart(second, Dm);
        score.hit(second, 32, crashChannel, crash, crashVolume);
        for (int row : {32, 48, 52, 56})
            score.stabs(second, row, row == 32 ? F : E, stabVolume);
        // A tom fill after the last stab.
        int tomKey = 57;
        for (int row : {58, 59, 60, 61, 62, 63}) {
            score.note(second, row, tomChannel, tom, tomKey, tomVolume);
            tomKey -= 2;
        }
    }

    // The rings tighten on rows 4, 8, 10, 12 and 14: stabs on a rising line of toms, then the groove
    // rebuilds without the backbeat.
    void ringSteps(int p)
    {
        sceneStart(p, Am);
        score.pads(p, verse, padVolume + 4, false, 0, 0);
        int tomKey = 45;
        for (int row : {0, 4, 8, 10, 12, 14}) {
            score.hit(p, row, kickChannel, kick, kickVolume);
            score.stabs(p, row, Am, stabVolume);
            score.note(p, row, tomChannel, tom, tomKey, tomVolume);
            tomKey += 3;
        }
        score.hit(p, 16, crashChannel, crash, crashVolume - 10);
        score.pads(p, verse, padVolume, true, 1);
        score.bassLine(p, verse, tresillo, bassVolume, 1);
        score.drums(p, kickChannel, kick, fourOnTheFloor, kickVolume, 16);
        score.drums(p, hatChannel, closedHat, offbeatHats, hatVolume, 16);
        score.arpeggio(p, verse, 2, arpVolume, 1, 3);
        snareBuild(p, 48);
        riserInto(p, 48);
    }

    // The rings pulse on every beat: the main theme over the full groove.
    void rings(int first, int second)
    {
        sceneStart(first, Am);
        for (int p : {first, second}) {
            band(p, verse, true);
            score.arpeggio(p, verse, 2, arpVolume - 4);
        }
        score.lead(first, bars({a1, a2, a3, a4}), leadVolume);
        score.lead(second, bars({a1, answer2, answer3, answer4}), leadVolume);
        score.roll(second, snareChannel, snare, 60, 63, 1, 36, 54);
    }

    // The lens picture opens in steps of four rows over a build; the lens drops in at row 32 of the
    // first position and the blanking grows at row 32 of the second.
    void lens(int first, int second)
    {
        score.hit(first, 0, crashChannel, crash, crashVolume - 6);
        score.pads(first, bridge, padVolume + 2, false, 0, 1);
        score.bassLine(first, bridge, heldBass, bassVolume - 14, 1, 1);
        score.roll(first, kickChannel, kick, 0, 31, 4, kickVolume - 20, kickVolume);
        score.roll(first, hatChannel, closedHat, 0, 31, 1, 6, hatVolume);
        score.roll(first, snareChannel, snare, 16, 23, 2, 16, 30);
        score.roll(first, snareChannel, snare, 24, 31, 1, 30, 56);
        riserInto(first, 16);
        score.hit(first, 32, crashChannel, crash, crashVolume);
        score.stabs(first, 32, F, stabVolume + 4);
        band(first, bridge, false, drivingBass, 2);
        score.arpeggio(first, bridge, 2, arpVolume, 2);

        band(second, bridge, false, drivingBass);
        groove(second, true, 32);
        score.lead(second, bars({b1, b2, b3, b4}), leadVolume);
        score.hit(second, 32, crashChannel, crash, crashVolume);
        score.arpeggio(second, bridge, 1, arpVolume - 6, 2, 3);
        riserInto(second, 48);
        score.roll(second, snareChannel, snare, 56, 63, 1, 30, 56);
    }

    // The fire flashes on every beat; the pluck doubles the theme an octave up, and from row 54 of
    // the second position the snare rolls on every row.
    void polarFire(int first, int second)
    {
        sceneStart(first, Am);
        for (int p : {first, second})
            band(p, verse, true);
        const std::string theme = bars({a1, a2, a3, a4});
        const std::string answer = bars({a1, answer2, answer3, answer4});
        score.lead(first, theme, leadVolume);
        score.melody(first, 0, arpChannel, pluck, theme, arpVolume + 4, 12);
        score.lead(second, answer, leadVolume);
        score.melody(second, 0, arpChannel, pluck, answer, arpVolume + 4, 12);
        score.roll(second, snareChannel, snare, 54, 63, 1, 30, 64);
        score.roll(second, tomChannel, tom, 56, 63, 2, 30, 50);
    }

    // The tunnel races on every beat: the second theme over the bridge chords.
    void tunnel(int first, int second)
    {
        sceneStart(first, Dm);
        for (int p : {first, second}) {
            band(p, bridge, p == second, drivingBass);
            score.drums(p, kickChannel, kick, pushedKick, kickVolume);
            score.drums(p, snareChannel, snare, ghostNotes, snareVolume);
            score.arpeggio(p, bridge, 2, arpVolume - 4);
        }
        score.lead(first, bars({b1, b2, b3, b4}), leadVolume);
        score.lead(second, bars({bHigh1, bHigh2, bHigh3, bHigh4}), leadVolume);
        score.roll(second, snareChannel, snare, 56, 63, 1, 30, 56);
    }

    // Balls fall on every beat and on rows 51, 54, 57, 58, 59 and 62, where stabs and toms answer
    // the theme.
    void balls(int first, int second)
    {
        sceneStart(first, Am);
        for (int p : {first, second}) {
            band(p, verse, true);
            score.arpeggio(p, verse, 2, arpVolume - 4, 0, 2);
            score.stabs(p, 51, G, stabVolume + 4);
            score.stabs(p, 54, G, stabVolume + 4);
            score.note(p, 57, tomChannel, tom, 55, tomVolume);
            score.note(p, 58, tomChannel, tom, 52, tomVolume);
            score.note(p, 59, tomChannel, tom, 48, tomVolume);
            score.stabs(p, 62, G, stabVolume + 8);
            score.hit(p, 62, crashChannel, crash, crashVolume - 10);
        }
        score.lead(first, bars({a1, a2, a3, leaveToTheBalls}), leadVolume);
        score.lead(second, bars({a1, answer2, answer3, leaveToTheBalls}), leadVolume);
    }

    // The grid snaps back on every beat: a lift to the relative major in half time, with sixteenth
    // plucks and an offbeat bass.
    void grid(int first, int second)
    {
        sceneStart(first, F);
        for (int p : {first, second}) {
            score.drums(p, kickChannel, kick, fourOnTheFloor, kickVolume);
            score.drums(p, snareChannel, snare, halfTime, snareVolume);
            score.drums(p, tomChannel, clap, halfTime, clapVolume);
            score.drums(p, hatChannel, closedHat, busyHats, hatVolume);
            if (p == second)
                score.drums(p, hatChannel, openHat, openOffbeat, hatVolume);
            score.pads(p, lift, padVolume, true);
            score.bassLine(p, lift, offbeatBass, bassVolume);
            score.arpeggio(p, lift, 1, arpVolume - 4);
        }
        score.lead(first, bars({c1, c2, c3, c4}), leadVolume);
        score.lead(second, bars({cHigh1, cHigh2, cHigh3, cHigh4}), leadVolume);
        score.roll(second, snareChannel, snare, 56, 63, 1, 30, 56);
    }

    // One bar of pad and riser, then the greetings roll in from row 16 on the beat.
    void greetings(int first, int second)
    {
        score.pads(first, verse, padVolume + 4, false, 0, 0);
        riserInto(first, 0);
        score.hit(first, 16, crashChannel, crash, crashVolume);
        score.stabs(first, 16, F, stabVolume + 4);
        band(first, verse, true, tresillo, 1);
        const std::string late = bars({a2, a3, a4});
        score.melody(first, 16, leadChannel, lead, late, leadVolume);
        score.melody(first, 19, echoChannel, lead, late, leadVolume * 2 / 5);
        score.arpeggio(first, verse, 2, arpVolume - 4, 1);

        band(second, verse, true);
        score.lead(second, bars({a1, answer2, answer3, answer4}), leadVolume);
        score.arpeggio(second, verse, 1, arpVolume - 6);
        score.roll(second, snareChannel, snare, 56, 63, 1, 30, 56);
    }

    // The 3D animation: the themes once more with everything, then the cadence. It ends at row 31
    // of the last of these positions; row 32 resolves to A minor as the screen dissolves.
    void animation(int first, int last)
    {
        const Progression chords[] = {bridge, verse, lift};
        const std::string tunes[] = {bars({bHigh1, bHigh2, bHigh3, bHigh4}), bars({a1, answer2, answer3, answer4}),
                                     bars({cHigh1, cHigh2, cHigh3, cHigh4})};
        for (int p = first; p < last; ++p) {
            const size_t i = static_cast<size_t>(p - first);
            band(p, chords[i], true, i == 0 ? drivingBass : tresillo);
            score.lead(p, tunes[i], leadVolume);
            score.melody(p, 0, arpChannel, pluck, tunes[i], arpVolume + 2, 12);
        }
        sceneStart(first, Dm);
        score.hit(first + 1, 0, crashChannel, crash, crashVolume);
        score.hit(first + 2, 0, crashChannel, crash, crashVolume);
        score.roll(first + 1, snareChannel, snare, 60, 63, 1, 36, 54);
        riserInto(first + 1, 48);

        sceneStart(last, F);
        groove(last, true, 0, 23);
        clapOnBackbeat(last, 0, 23);
        score.drums(last, kickChannel, kick, fourOnTheFloor, kickVolume, 24, 31);
        score.roll(last, snareChannel, snare, 24, 31, 1, 30, 62);
        score.roll(last, tomChannel, tom, 24, 31, 2, 30, 50);
        score.pads(last, cadence, padVolume, true, 0, 1);
        score.pads(last, cadence, padVolume + 4, false, 2, 2);
        score.bassLine(last, cadence, tresillo, bassVolume, 0, 1);
        score.lead(last, finale, leadVolume);
        score.melody(last, 0, arpChannel, pluck, finale, arpVolume + 2, 12);

        // The resolution, left to ring out.
        score.hit(last, 32, crashChannel, crash, crashVolume + 10);
        score.hit(last, 32, kickChannel, kick, kickVolume);
        score.stabs(last, 32, Am, stabVolume + 10);
        score.note(last, 32, bassChannel, bass, Am.root, bassVolume);
        for (int v = 0; v < 3; ++v)
            score.fade(last, padChannel + v, 33, 63, padVolume + 4, 4);
        score.fade(last, bassChannel, 33, 63, bassVolume, 0);
        score.fade(last, leadChannel, 33, 63, leadVolume, 0);
        score.fade(last, echoChannel, 36, 63, (leadVolume) * 2 / 5, 0);
    }

    // A quiet coda for whoever listens on: the opening arpeggio and the theme's first bars on the
    // pluck once more, ending on A minor at row 32.
    void closing(int p)
    {
        score.pads(p, coda, padVolume, false, 0, 2);
        score.arpeggio(p, coda, 2, arpVolume - 4, 0, 1);
        score.melody(p, 0, leadChannel, pluck, bars({a1, a2}), arpVolume + 6);
        score.hit(p, 32, crashChannel, crash, crashVolume - 16);
        for (int v = 0; v < 3; ++v)
            score.note(p, 32, stabChannel + v, pluck, Am.voices[static_cast<size_t>(v)] + 12, arpVolume + 4);
        for (int v = 0; v < 3; ++v)
            score.fade(p, padChannel + v, 33, 63, padVolume, 0);
    }

    Score score;
};

}  // namespace

std::vector<uint8_t> composeSong()
{
    return writeS3m(Composer().compose());
}
