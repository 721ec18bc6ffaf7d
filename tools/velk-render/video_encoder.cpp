#include "video_encoder.h"

#include <cstdio>

bool VideoEncoder::sizeAccepted(Size size)
{
    if (size.width == 320 && size.height == 200)
        return true;
    return size.width >= 320 && size.width <= 7680 && size.width * 3 == size.height * 4 && size.height % 2 == 0;
}

std::unique_ptr<VideoEncoder> VideoEncoder::start(const std::string& path, int rate, Size size, int fps,
                                                  std::string& problem)
{
    const std::string pictures = path + ".pictures.mkv";
    // Either way the picture shows at 4:3: 320x200 through pixels 5/6 as wide as they are tall,
    // a 4:3 size through square pixels (1600x1200 makes every picture pixel a 5x6 block).
    const std::string filter = size.width == 320 && size.height == 200
                                   ? std::string("setsar=5/6")
                                   : "scale=" + std::to_string(size.width) + ":" + std::to_string(size.height) +
                                         ":flags=neighbor,setsar=1";
    bool notFound = false;
    auto ffmpeg = platform::ChildProcess::start({"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pixel_format",
                                                 "rgb24", "-video_size", "320x200", "-framerate", std::to_string(fps), "-i", "-",
                                                 "-vf", filter, "-c:v", "libx264", "-crf", "18", "-pix_fmt",
                                                 "yuv420p", pictures},
                                                notFound);
    if (!ffmpeg) {
        problem = notFound ? "--video needs ffmpeg, which is not installed" : "cannot start ffmpeg";
        return nullptr;
    }
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(path, rate, std::move(ffmpeg)));
}

VideoEncoder::VideoEncoder(const std::string& path, int rate, std::unique_ptr<platform::ChildProcess> pictures)
    : path_(path), picturesPath_(path + ".pictures.mkv"), audioPath_(path + ".audio.wav"), pictures_(std::move(pictures)),
      audio_(audioPath_, rate)
{
}

VideoEncoder::~VideoEncoder()
{
    pictures_.reset();
    std::remove(picturesPath_.c_str());
    std::remove(audioPath_.c_str());
}

void VideoEncoder::addPicture(const uint8_t* rgb)
{
    constexpr size_t bytes = 320 * 200 * 3;
    ok_ = ok_ && std::fwrite(rgb, 1, bytes, pictures_->input()) == bytes;
    ++picturesAdded_;
}

void VideoEncoder::addSound(const int16_t* samples, size_t frames) { audio_.append(samples, frames); }

bool VideoEncoder::finish(std::string& problem)
{
    const bool done = mux(problem);
    std::remove(picturesPath_.c_str());
    std::remove(audioPath_.c_str());
    return done;
}

bool VideoEncoder::mux(std::string& problem)
{
    const int picturesStatus = pictures_->finish();
    if (picturesAdded_ == 0) {
        problem = "the show ran no refresh: no video to write";
        return false;
    }
    if (!ok_ || picturesStatus != 0) {
        problem = "ffmpeg could not encode the pictures";
        return false;
    }
    if (!audio_.close()) {
        problem = "cannot write " + audioPath_;
        return false;
    }
    if (platform::runProgram({"ffmpeg", "-loglevel", "error", "-y", "-i", picturesPath_, "-i", audioPath_, "-c:v",
                              "copy", path_}) != 0) {
        problem = "ffmpeg could not write " + path_;
        return false;
    }
    return true;
}
