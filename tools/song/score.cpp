/*
 * Fills the cells of the module's patterns from musical terms. The larger writers, such as drum
 * grooves, bass lines and melodies, work out rows, keys and volumes and pass them to note, hit,
 * cut, volume and release, which reach a cell through at(). A write replaces what the cell held in
 * those fields, so the later call wins; release is the exception and fills just an empty note.
 * Volumes are not checked here: writeS3m refuses those above 64.
 */
#include "score.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The range applies after transposing, so the MIDI keys allowed differ by instrument. 60 becomes
// octave 60 / 12 - 1 = 4, semitone 0; 12 and 107 are the lowest and highest values that fit
// octaves 0 to 7.
uint8_t s3mKey(Instrument instrument, int midiKey)
{
    const int n = midiKey + instrumentTranspose(instrument);
    if (n < 12 || n >= 108)
        throw std::out_of_range("note outside the module's range");
    return s3mNote(n / 12 - 1, n % 12);
}

// Takes digits alone, so a sign throws; this rules out negative octaves and lengths.
int parseNumber(std::string_view text)
{
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("bad number in melody: " + std::string(text));
        n = 10 * n + (c - '0');
    }
    return n;
}

}  // namespace

// Octaves change at C, not at A, hence the table's order: "A4" is 9 + 12 * 5 = 69 and "Bb2" is 11
// - 1 + 12 * 3 = 46. An accidental may cross the octave: "Cb4" gives 59, the same key as "B3".
int key(std::string_view name)
{
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::invalid_argument("bad note name: " + std::string(name));
    int k = semitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++k, ++i;
    else if (name[i] == 'b')
        --k, ++i;
    return k + 12 * (parseNumber(name.substr(i)) + 1);
}

// Creates empty patterns and an order list that plays each once. Channel pans and samples are left
// to the caller, through module(); writeS3m rejects a module without channels.
Score::Score(int positions)
{
    song.patterns.resize(static_cast<size_t>(positions));
    for (int p = 0; p < positions; ++p)
        song.orders.push_back(static_cast<uint8_t>(p));
}

// Row 70 of position 2 is row 6 of position 3. A position past the last pattern throws
// std::out_of_range, and so does a channel of 32 or more. Rows must not be negative, as % would
// keep the sign.
S3mCell& Score::at(int position, int row, int channel)
{
    position += row / 64;
    row %= 64;
    return song.patterns.at(static_cast<size_t>(position)).rows[static_cast<size_t>(row)].at(static_cast<size_t>(channel));
}

void Score::note(int position, int row, int channel, Instrument instrument, int k, int vol)
{
    S3mCell& c = at(position, row, channel);
    c.note = s3mKey(instrument, k);
    c.instrument = instrument;
    c.volume = static_cast<uint8_t>(vol);
}

// Takes off the transposition that s3mKey adds again, so the sample is struck on C-4 whatever its
// instrument.
void Score::hit(int position, int row, int channel, Instrument instrument, int vol)
{
    note(position, row, channel, instrument, 60 - instrumentTranspose(instrument), vol);
}

void Score::cut(int position, int row, int channel)
{
    at(position, row, channel).note = s3mNoteCut;
}

void Score::release(int position, int row, int channel)
{
    // A line that fills the last position ends on row 64, where at() would throw; the song stops
    // there anyway.
    if (position + row / 64 >= static_cast<int>(song.patterns.size()))
        return;
    S3mCell& c = at(position, row, channel);
    if (c.note == s3mNoNote)
        c.note = s3mNoteCut;
}

void Score::volume(int position, int row, int channel, int vol)
{
    // Leaves the note alone, so the sounding note changes in volume without being struck again.
    at(position, row, channel).volume = static_cast<uint8_t>(vol);
}

void Score::drums(int position, int channel, Instrument instrument, std::string_view line, int vol, int firstRow,
                  int lastRow)
{
    // Capped at the format's maximum: 40 gives 50, but 56 gives 64 instead of 70.
    const int accent = std::min(64, vol + vol / 4);
    for (int row = firstRow; row <= lastRow; ++row) {
        // Indexed by the row in the position, not from firstRow, so a fill stays in step with the
        // bar: a 16-character line begun at row 20 starts with its character 4. The line must not
        // be empty.
        switch (line[static_cast<size_t>(row) % line.size()]) {
        case 'X':
            hit(position, row, channel, instrument, accent);
            break;
        case 'x':
            hit(position, row, channel, instrument, vol);
            break;
        case 'o':
            hit(position, row, channel, instrument, vol / 2);
            break;
        default:
            break;
        }
    }
}

void Score::bassLine(int position, const Progression& chords, std::string_view line, int vol, int firstBar,
                     int lastBar)
{
    for (int bar = firstBar; bar <= lastBar; ++bar) {
        const int root = chords[static_cast<size_t>(bar)].root;
        for (int step = 0; step < rowsPerBar; ++step) {
            const int row = bar * rowsPerBar + step;
            // Counted from the start of the bar, so a line whose length does not divide 16 still
            // starts afresh in each bar.
            switch (line[static_cast<size_t>(step) % line.size()]) {
            case 'R':
                note(position, row, bassChannel, bass, root, vol);
                break;
            case 'O':
                note(position, row, bassChannel, bass, root + 12, vol);
                break;
            case 'F':
                note(position, row, bassChannel, bass, root + 7, vol);
                break;
            case '^':
                cut(position, row, bassChannel);
                break;
            default:
                break;
            }
        }
    }
    // After bar 3 this is row 64, the first row of the next position.
    release(position, (lastBar + 1) * rowsPerBar, bassChannel);
}

void Score::pads(int position, const Progression& chords, int vol, bool pump, int firstBar, int lastBar)
{
    static constexpr int pumpCurve[] = {10, 22, 28, 32};  // of 32, by row within the beat
    for (int bar = firstBar; bar <= lastBar; ++bar)
        for (int v = 0; v < 3; ++v) {
            const int channel = padChannel + v;
            note(position, bar * rowsPerBar, channel, pad, chords[static_cast<size_t>(bar)].voices[static_cast<size_t>(v)], vol);
            // Has to follow note(), whose volume is replaced at step 0. A vol of 40 runs 12, 27,
            // 35, 40 over each beat.
            if (pump)
                for (int step = 0; step < rowsPerBar; ++step)
                    volume(position, bar * rowsPerBar + step, channel, vol * pumpCurve[step % 4] / 32);
        }
}

void Score::arpeggio(int position, const Progression& chords, int step, int vol, int firstBar, int lastBar)
{
    static constexpr int walk[] = {0, 1, 2, 3, 2, 1, 2, 3};  // chord tone index; 3 = the lowest voice's octave
    int n = 0;
    // n counts notes and runs on across bars, while the chord follows the row. Voices 60, 64, 67
    // give 72, 76, 79, 84, 79, 76, 79, 84, every second note at three quarters of vol. A step of 0
    // would never end.
    for (int row = firstBar * rowsPerBar; row < (lastBar + 1) * rowsPerBar; row += step, ++n) {
        const Chord& c = chords[static_cast<size_t>(row / rowsPerBar)];
        const int tone = walk[n % 8];
        const int k = (tone == 3 ? c.voices[0] + 12 : c.voices[static_cast<size_t>(tone)]) + 12;
        note(position, row, arpChannel, pluck, k, n % 2 ? vol * 3 / 4 : vol);
    }
}

void Score::melody(int position, int startRow, int channel, Instrument instrument, std::string_view text, int vol,
                   int transpose)
{
    int row = startRow;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // Doubled spaces yield empty tokens; neither these nor bar marks take up time.
        if (token.empty() || token == "|")
            continue;
        const size_t colon = token.find(':');
        if (colon == std::string_view::npos)
            throw std::invalid_argument("melody token without length: " + std::string(token));
        const std::string_view name = token.substr(0, colon);
        if (name == "-")
            cut(position, row, channel);
        else
            note(position, row, channel, instrument, key(name) + transpose, vol);
        // The row is not wrapped at 64, so a melody can run through several positions. "E5:3 D5:3
        // -:2" from row 0 plays at rows 0 and 3, cuts at 6 and ends at 8.
        row += parseNumber(token.substr(colon + 1));
    }
    release(position, row, channel);
}

void Score::lead(int position, std::string_view text, int vol, int transpose)
{
    melody(position, 0, leadChannel, ::lead, text, vol, transpose);
    // The global ::lead is the instrument; plain lead would name this method. Notes from row 61 on
    // echo in the next position, so in the last position they make at() throw.
    melody(position, 3, echoChannel, ::lead, text, vol * 2 / 5, transpose);
}

void Score::stabs(int position, int row, const Chord& chord, int vol)
{
    for (int v = 0; v < 3; ++v)
        note(position, row, stabChannel + v, stab, chord.voices[static_cast<size_t>(v)] + 12, vol);
}

void Score::roll(int position, int channel, Instrument instrument, int firstRow, int lastRow, int step, int fromVol,
                 int toVol)
{
    // The volume follows the row, so toVol is reached just when a hit falls on lastRow: rows 48 to
    // 63 in steps of 4 from 20 to 50 end at row 60 with 44. std::max avoids a division by zero
    // when both rows are equal.
    for (int row = firstRow; row <= lastRow; row += step)
        hit(position, row, channel, instrument, fromVol + (toVol - fromVol) * (row - firstRow) / std::max(1, lastRow - firstRow));
}

void Score::fade(int position, int channel, int firstRow, int lastRow, int fromVol, int toVol)
{
    // Rows 0 to 4 from 64 to 0 give 64, 48, 32, 16, 0. A single row gets fromVol.
    for (int row = firstRow; row <= lastRow; ++row)
        volume(position, row, channel, fromVol + (toVol - fromVol) * (row - firstRow) / std::max(1, lastRow - firstRow));
}
