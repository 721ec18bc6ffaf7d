// The flash analysis written out: a CSV line per refresh, a summary naming the failing ranges,
// and a plot of the flashes per second over the whole sequence.
#pragma once

#include <functional>
#include <string>

#include "analysis.h"

namespace flash {

// A scene's name for the summary ("polar fire"); scene 0 is before the first.
using SceneName = std::function<std::string(int scene)>;

// Transitions and flashes in the second ending at each refresh, as counted (flashes are half the
// transitions); result pass, fail (over the limit) or extended (extended flashing alone); pattern
// "stripes" or empty. Written whole (files/whole_file.h): false when it could not be, the file
// there before kept.
constexpr const char* csvHeader =
    "refresh,time,scene,general_transitions,red_transitions,general_flashes,red_flashes,largest_field_share,result,"
    "pattern";
bool writeCsv(const std::string& path, const Analysis& analysis);
// One line when everything passes; else a line per failing range, in refreshes, seconds and
// scenes, with its rates; then the regular patterns' ranges, apart.
std::string summary(const Analysis& analysis, const SceneName& sceneName);
// Flashes per second (general white, red in red) against the limit of three, the scenes as bands.
bool writePlot(const std::string& path, const Analysis& analysis);

}  // namespace flash
