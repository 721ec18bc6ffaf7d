// The files the data benchmarks and the side-by-side timing against ffmpeg decode.
#pragma once

#include <string>

namespace benchfiles {

// Writes into folder: picture640.pcx (640x460 plasma), plasma144.flc (144x90, 400 frames, nearly
// every pixel changing), boxes144.flc (144x90, 400 frames, two small boxes moving) and
// plasma320.flc (320x200, 100 frames). Returns false when a file cannot be written.
bool writeDataFiles(const std::string& folder);

}  // namespace benchfiles
