// The flash analysis written out: a CSV line per refresh, a summary naming the failing ranges,
// and a plot of the flashes per second over the whole sequence.
#pragma once

#include <functional>
#include <string>

#include "analysis.h"

namespace flash {

// A scene's name for the summary ("polar fire"); scene 0 is before the first.
using SceneName = std::function<std::string(int scene)>;

// refresh,time,scene,general_flashes,red_flashes,largest_field_share,result,pattern
bool writeCsv(const std::string& path, const Analysis& analysis);
// One line when everything passes; else a line per failing range, in refreshes, seconds and
// scenes; then the pattern warnings.
std::string summary(const Analysis& analysis, const SceneName& sceneName);
// Flashes per second (general white, red in red) against the limit of three, the scenes as bands.
bool writePlot(const std::string& path, const Analysis& analysis);

}  // namespace flash
