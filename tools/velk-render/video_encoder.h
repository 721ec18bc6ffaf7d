// Encodes pictures and the song into one video file through ffmpeg: the pictures go to an
// ffmpeg process as they come, the samples to a WAV file, both in a private directory beside
// the file asked for, and at the end a second ffmpeg run puts both into a temporary file that
// replaces the file asked for once ffmpeg has succeeded. Nothing else stays behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "files/leftover.h"
#include "files/wav_writer.h"
#include "files/whole_file.h"
#include "platform/host/host.h"

class VideoEncoder {
public:
    // The picture's size in the file: 320x200 as it is (shown at 4:3 through its pixel aspect),
    // or any 4:3 size, scaled by nearest neighbour.
    struct Size {
        int width = 960;
        int height = 720;
    };
    // Whether the encoder takes that size (320x200, or even sides of 4:3 at least 320 wide).
    static bool sizeAccepted(Size size);

    // Null, with problem saying why, when the files cannot be made or ffmpeg is missing or cannot
    // be started; fps pictures a second.
    static std::unique_ptr<VideoEncoder> start(const std::string& path, int rate, Size size, int fps,
                                               std::string& problem);
    ~VideoEncoder();

    // The next picture: 320x200 8-bit RGB triples.
    void addPicture(const uint8_t* rgb);
    // The song's next samples.
    void addSound(const int16_t* samples, size_t frames);
    // Completes the file; false, with problem saying why, when any step failed.
    bool finish(std::string& problem);

private:
    // Takes over directory, made for the encoder's parts.
    VideoEncoder(const std::string& path, files::Leftover& directory, int rate);
    bool mux(std::string& problem);

    std::string path_;
    // Destroyed in reverse: ffmpeg ends, the writers close, then their files and the directory go.
    files::Leftover directory_;
    files::Leftover picturesFile_;
    files::Leftover audioFile_;
    files::WholeFile video_;
    files::WavWriter audio_;
    std::unique_ptr<platform::ChildProcess> pictures_;
    long picturesAdded_ = 0;
    bool ok_ = true;
};
