// Writing music into a module: notes by MIDI key, chords, drum grooves and melodies written as
// text, each placed at a song position and row. Position n plays pattern n.
#pragma once

#include <array>
#include <string_view>

#include "instruments.h"
#include "s3m_writer.h"

// The song's channels, left to right in the mix.
enum Channel : int {
    kickChannel,
    snareChannel,
    hatChannel,
    tomChannel,
    crashChannel,
    bassChannel,
    padChannel,  // three voices
    arpChannel = padChannel + 3,
    leadChannel,
    echoChannel,
    stabChannel,  // three voices
    riserChannel = stabChannel + 3,
    channelCount,
};

// A chord: the bass root and three voices in the middle register, as MIDI keys.
struct Chord {
    int root;
    std::array<int, 3> voices;
};
using Progression = std::array<Chord, 4>;  // one chord per bar, four bars per position

constexpr int rowsPerBar = 16;

class Score {
public:
    explicit Score(int positions);

    // One note (MIDI key) or drum hit; rows past 63 spill into the next position.
    void note(int position, int row, int channel, Instrument instrument, int key, int volume);
    void hit(int position, int row, int channel, Instrument instrument, int volume);
    void cut(int position, int row, int channel);
    // Stops a looped note where the line that played it ends, unless a note starts there (a later
    // line may still write one) or the song has ended.
    void release(int position, int row, int channel);
    void volume(int position, int row, int channel, int volume);

    // A groove line of one character per row, repeated over the position from firstRow to
    // lastRow: 'X' plays at accent, 'x' at volume, 'o' at half volume, '.' nothing.
    void drums(int position, int channel, Instrument instrument, std::string_view line, int volume,
               int firstRow = 0, int lastRow = 63);
    // The bass, one character per row repeated over each bar: 'R' root, 'O' its octave, 'F' the
    // fifth, '^' cut, '.' holds.
    // Bars firstBar..lastBar of the position.
    void bassLine(int position, const Progression& chords, std::string_view line, int volume, int firstBar = 0,
                  int lastBar = 3);
    // The pad's three voices, one chord per bar; pump lowers them after every beat's kick.
    void pads(int position, const Progression& chords, int volume, bool pump, int firstBar = 0, int lastBar = 3);
    // Plucked chord tones, one every step rows, walking up and down the chord an octave higher.
    void arpeggio(int position, const Progression& chords, int step, int volume, int firstBar = 0, int lastBar = 3);
    // A melody as text, "E5:3 D5:3 -:2 ...": note and length in rows, '-' a rest ('|' may mark
    // bars); transpose in semitones.
    void melody(int position, int startRow, int channel, Instrument instrument, std::string_view text, int volume,
                int transpose = 0);
    // The lead from row 0 with its echo three rows later on the echo channel.
    void lead(int position, std::string_view text, int volume, int transpose = 0);
    // A chord struck on the three stab channels, an octave above the pad.
    void stabs(int position, int row, const Chord& chord, int volume);
    // Hits every step rows from firstRow to lastRow, their volume going from one value to another.
    void roll(int position, int channel, Instrument instrument, int firstRow, int lastRow, int step, int fromVolume,
              int toVolume);
    // The volume of a sounding note, going linearly from one value to another over the rows.
    void fade(int position, int channel, int firstRow, int lastRow, int fromVolume, int toVolume);

    S3mModule& module() { return song; }

private:
    S3mCell& at(int position, int row, int channel);
    S3mModule song;
};

// MIDI key of a note name such as "A4", "G#3" or "Bb2".
int key(std::string_view name);
