// The song's instruments, synthesized in code: drums, bass, pad, lead, pluck, stab and a riser.
// Every sample is mono, 16-bit and the same on every run.
#pragma once

#include "s3m_writer.h"

// Instrument numbers as the patterns name them (sample n + 1).
enum Instrument : uint8_t {
    kick = 1,
    snare,
    clap,
    closedHat,
    openHat,
    crash,
    tom,
    bass,
    pad,
    lead,
    pluck,
    stab,
    riser,
    instrumentCount = riser,
};

// Semitones to add to a MIDI key to get the note that sounds at that key. Melodic instruments
// play middle C (MIDI 60) on C-4; the bass two octaves lower; drums are struck on C-4.
int instrumentTranspose(Instrument instrument);

// The samples in instrument order.
std::vector<S3mSample> synthesizeInstruments();
