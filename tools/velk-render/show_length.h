// How many refreshes the show will last with a given song, for velk-render's progress line.
#pragma once

#include <cstdint>
#include <string>

// The refresh at which the show should end when every pass costs passCost refreshes: the closing
// dissolve waits for row 32 of song position 22 and then runs 29 passes; a song that never gets
// there is played once to its end (where velk-render ends the show). An estimate from libxmp's
// timing of the song, within a refresh or two; 0 when the song cannot be read.
uint32_t estimateShowRefreshes(const std::string& songPath, int passCost = 1);
