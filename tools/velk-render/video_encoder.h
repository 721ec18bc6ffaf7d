// Encodes pictures and the song into one video file through ffmpeg: the pictures go to an
// ffmpeg process as they come, the samples to a WAV file beside it, and at the end a second
// ffmpeg run puts both into the file asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "files/wav_writer.h"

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

    // Null, with problem saying why, when ffmpeg is missing or cannot be started; fps pictures
    // a second.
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
    VideoEncoder(const std::string& path, int rate, std::unique_ptr<platform::ChildProcess> pictures);
    bool mux(std::string& problem);

    std::string path_;
    std::string picturesPath_;
    std::string audioPath_;
    std::unique_ptr<platform::ChildProcess> pictures_;
    files::WavWriter audio_;
    long picturesAdded_ = 0;
    bool ok_ = true;
};
