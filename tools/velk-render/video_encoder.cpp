/*
 * Pipes raw RGB pictures into one ffmpeg process while the samples go to a WAV file, then joins
 * the two in a second ffmpeg run. start returns an encoder whose first process is already running;
 * pictures and sound may then come in any interleaving until finish. A failed picture write does
 * not stop the caller: it is kept in ok_ and reported by mux.
 */
#include "video_encoder.h"

#include <cstdio>
#include <filesystem>

namespace {

const char* const picturesName = "/pictures.mkv";
const char* const audioName = "/audio.wav";

}  // namespace

bool VideoEncoder::sizeAccepted(Size size)
{
    if (size.width == 320 && size.height == 200)
        return true;
    // The 4:3 ratio already makes the width a multiple of 4, so the height alone is tested for
    // evenness, which yuv420p needs: 1024x768 passes, while 332x249 has the ratio and is refused.
    return size.width >= 320 && size.width <= 7680 && size.width * 3 == size.height * 4 && size.height % 2 == 0;
}

std::unique_ptr<VideoEncoder> VideoEncoder::start(const std::string& path, int rate, Size size, int fps,
                                                  std::string& problem)
{
    files::Leftover directory;
    if (!directory.createDirectory(path + ".")) {
        problem = "cannot make a directory beside " + path + " for the video's parts";
        return nullptr;
    }
    std::unique_ptr<VideoEncoder> encoder(new VideoEncoder(path, directory, rate));
    if (!encoder->video_.file()) {
        problem = files::cannotWrite(path);
        return nullptr;
    }
    if (!encoder->audio_.ok()) {
        problem = files::cannotWrite(encoder->audioFile_.path());
        return nullptr;
    }
    // Either way the picture shows at 4:3: 320x200 through pixels 5/6 as wide as they are tall,
    // a 4:3 size through square pixels (1600x1200 makes every picture pixel a 5x6 block).
    const std::string filter = size.width == 320 && size.height == 200
                                   ? std::string("setsar=5/6")
                                   : "scale=" + std::to_string(size.width) + ":" + std::to_string(size.height) +
                                         ":flags=neighbor,setsar=1";
    bool notFound = false;
    encoder->pictures_ = platform::ChildProcess::start(
        {"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", "320x200",
         "-framerate", std::to_string(fps), "-i", "-", "-vf", filter, "-c:v", "libx264", "-crf", "18", "-pix_fmt", "yuv420p",
         encoder->picturesFile_.path()},
        notFound);
    if (!encoder->pictures_) {
        problem = notFound ? "--video needs ffmpeg, which is not installed" : "cannot start ffmpeg";
        return nullptr;
    }
    return encoder;
}

// The temporary video keeps the extension, by which ffmpeg chooses the container.
VideoEncoder::VideoEncoder(const std::string& path, files::Leftover& directory, int rate)
    : path_(path), video_(path, ".part" + std::filesystem::path(path).extension().string()),
      audio_(directory.path() + audioName, rate)
{
    directory_.hold(directory.path(), true);
    directory.keep();
    picturesFile_.hold(directory_.path() + picturesName, false);
    audioFile_.hold(directory_.path() + audioName, false);
}

VideoEncoder::~VideoEncoder() { pictures_.reset(); }

void VideoEncoder::addPicture(const uint8_t* rgb)
{
    constexpr size_t bytes = 320 * 200 * 3;
    // After one short write ok_ stays false, and the && keeps later pictures from the pipe.
    ok_ = ok_ && std::fwrite(rgb, 1, bytes, pictures_->input()) == bytes;
    ++picturesAdded_;
}

void VideoEncoder::addSound(const int16_t* samples, size_t frames) { audio_.append(samples, frames); }

bool VideoEncoder::finish(std::string& problem)
{
    const bool muxed = mux(problem);
    // mux's result tells commit whether there is a complete file to put in place; when mux failed,
    // its own message in problem is kept.
    if (video_.commit(muxed))
        return true;
    if (muxed)
        problem = files::cannotWrite(path_);
    return false;
}

bool VideoEncoder::mux(std::string& problem)
{
    // Comes before all the checks, as the second run must find the pictures file complete.
    const int picturesStatus = pictures_->finish();
    // Tested before the exit status, so that an empty show gets its own message whatever ffmpeg
    // made of an empty input.
    if (picturesAdded_ == 0) {
        problem = "the show ran no refresh: no video to write";
        return false;
    }
    if (!ok_ || picturesStatus != 0) {
        problem = "ffmpeg could not encode the pictures";
        return false;
    }
    if (!audio_.close()) {
        problem = files::cannotWrite(audioFile_.path());
        return false;
    }
    // The pictures are H.264 already and are copied, not encoded twice; the sound gets the codec
    // ffmpeg picks for the container.
    if (platform::runProgram({"ffmpeg", "-loglevel", "error", "-y", "-i", picturesFile_.path(), "-i",
                              audioFile_.path(), "-c:v", "copy", video_.writtenPath()}) != 0) {
        problem = "ffmpeg could not write " + path_;
        return false;
    }
    return true;
}
