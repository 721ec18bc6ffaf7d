/*
 * Generates the synthetic inputs of the decoding benchmarks: sample functions draw each picture in
 * memory, a writer encodes it as PCX or FLC, and the bytes are saved in the given folder.
 */
#include "data_files.h"

#include <fstream>

#include "flc_writer.h"
#include "pcx_writer.h"
#include "samples.h"

namespace benchfiles {

namespace {

bool save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> animation(int width, int height, int frames, std::vector<uint8_t> (*frame)(int, int, int))
{
    FlcWriter writer(width, height, 14);
    // The palette changes every 50 frames, so 400 frames go through ramps 0 to 7.
    for (int t = 0; t < frames; ++t)
        writer.addFrame(frame(width, height, t), samples::rampPalette(t / 50));
    return writer.finish();
}

}  // namespace

bool writeDataFiles(const std::string& folder)
{
    // Stops at the first file that fails, leaving the later ones unwritten.
    return save(folder + "/picture640.pcx",
                encodePcx(640, 460, samples::plasmaFrame(640, 460, 0), samples::rampPalette(0))) &&
           save(folder + "/plasma144.flc", animation(144, 90, 400, samples::plasmaFrame)) &&
           save(folder + "/boxes144.flc", animation(144, 90, 400, samples::boxesFrame)) &&
           save(folder + "/plasma320.flc", animation(320, 200, 100, samples::plasmaFrame));
}

}  // namespace benchfiles
