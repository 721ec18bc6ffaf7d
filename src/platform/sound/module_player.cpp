/*
 * Reads an S3M file whole into memory, has libxmp render it a tick at a time, and hands the ticks
 * out in blocks of whatever size the caller asks for. The order is load, play, mix, stop, release,
 * and the calls that come too early return a kit code or give silence. The sample count mixed so
 * far ties everything together: row starts are queued under it while mixing and taken off again as
 * the caller reports samples heard. One mutex guards this state, since mixing may run on a thread
 * of its own.
 */
#include "platform/sound/module_player.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <xmp.h>

#include "platform/kit_codes.h"

namespace platform {

namespace {

// Larger than any S3M can be (99 samples of 64,000 16-bit frames and 100 patterns).
constexpr long maxModuleBytes = 32L << 20;

int openFailure(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kitFileDoesNotExist;
    case EACCES:
    case EPERM: return kitAccessDenied;
    case EMFILE:
    case ENFILE: return kitTooManyOpenFiles;
    case ENOMEM: return kitOutOfMemory;
    default: return kitUnableToOpen;
    }
}

int xmpFailure(int result)
{
    switch (-result) {
    case XMP_ERROR_SYSTEM: return xmp_syserrno() == ENOMEM ? kitOutOfMemory : kitUndefinedError;
    case XMP_ERROR_INVALID: return kitInvalidArguments;
    default: return kitUndefinedError;
    }
}

bool hasS3mSignature(const std::vector<unsigned char>& data)
{
    // The size test comes first because the signature's last byte is at 0x2F, so 48 bytes is the
    // least that can be compared.
    return data.size() >= 0x30 && data[0x1D] == 16 && std::memcmp(&data[0x2C], "SCRM", 4) == 0;
}

// The whole file, or a kit result code.
int readModuleFile(const char* path, std::vector<unsigned char>& data)
{
    // A directory opens on Linux and then cannot be read; Windows refuses to open one. Both are
    // the same case: a file that cannot be read.
    std::error_code error;
    // The error_code form does not throw; a missing path gives false here and gets its proper code
    // from fopen's errno.
    if (std::filesystem::is_directory(path, error))
        return kitUnableToRead;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (!file)
        return openFailure(errno);
    unsigned char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // Tested before the block is added, so data never exceeds 32 MiB and its size fits the
        // long that libxmp takes.
        if (data.size() + got > static_cast<size_t>(maxModuleBytes))
            return kitInvalidModule;
        data.insert(data.end(), block, block + got);
    }
    // fread gives 0 at the end and on an error alike, and only ferror tells them apart. An empty
    // file passes here and fails the signature test.
    return std::ferror(file.get()) ? kitUnableToRead : kitOk;
}

}  // namespace

// The context may be null when memory is short; load reports that, and as loaded_ then stays false
// nothing else uses it.
ModulePlayer::ModulePlayer() : context_(xmp_create_context()) {}

ModulePlayer::~ModulePlayer()
{
    release();
    if (context_)
        xmp_free_context(context_);
}

int ModulePlayer::load(const char* path)
{
    if (!context_)
        return kitOutOfMemory;
    std::vector<unsigned char> data;
    if (const int code = readModuleFile(path, data))
        return code;
    // libxmp would play other formats too; the kit plays S3M only.
    if (!hasS3mSignature(data))
        return kitInvalidModule;
    // Locked only now, so mix on another thread never waits for the disk.
    std::lock_guard<std::mutex> lock(mutex_);
    const int result = xmp_load_module_from_memory(context_, data.data(), static_cast<long>(data.size()));
    if (result == -XMP_ERROR_FORMAT || result == -XMP_ERROR_LOAD || result == -XMP_ERROR_DEPACK)
        return kitInvalidModule;
    if (result != 0)
        return xmpFailure(result);
    loaded_ = true;
    return kitOk;
}

int ModulePlayer::play(int rate, Interpolation interpolation, SoundKit::Status start)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_)
        return kitInvalidArguments;
    // Flags 0 give signed 16-bit stereo, the 4-byte frames that mix counts on.
    if (const int result = xmp_start_player(context_, rate, 0))
        return xmpFailure(result);
    const int mode = interpolation == Interpolation::nearest  ? XMP_INTERP_NEAREST
                     : interpolation == Interpolation::linear ? XMP_INTERP_LINEAR
                                                              : XMP_INTERP_SPLINE;
    // libxmp accepts the interpolation only once its player has started.
    xmp_set_player(context_, XMP_PLAYER_INTERP, mode);
    if (start.position > 0 || start.row > 0) {
        // libxmp passes over skip markers; the row start below names the position it lands on.
        const int position = xmp_set_position(context_, static_cast<int>(start.position));
        if (position < 0 || (start.row > 0 && xmp_set_row(context_, static_cast<int>(start.row)) < 0)) {
            // playing_ is still false, so a later stop would return early and leave this player
            // open.
            xmp_end_player(context_);
            return kitInvalidArguments;
        }
        start.position = static_cast<uint32_t>(position);
    }
    playing_ = true;
    pendingFrames_ = 0;
    loops_ = 0;
    heard_ = start;
    addRowStart(mixed_, start);
    return kitOk;
}

int ModulePlayer::pace(int& speed, int& tempo)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_)
        return kitInvalidArguments;
    xmp_module_info info;
    xmp_get_module_info(context_, &info);
    speed = info.mod->spd;
    tempo = info.mod->bpm;
    return kitOk;
}

void ModulePlayer::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!playing_)
        return;
    playing_ = false;
    pendingFrames_ = 0;
    xmp_end_player(context_);
}

void ModulePlayer::release()
{
    // stop takes the mutex itself, and std::mutex is not recursive, so it must run before the lock
    // below.
    stop();
    std::lock_guard<std::mutex> lock(mutex_);
    if (loaded_)
        xmp_release_module(context_);
    loaded_ = false;
}

void ModulePlayer::mix(int16_t* out, size_t frames)
{
    std::lock_guard<std::mutex> lock(mutex_);
    while (frames > 0) {
        if (!playing_) {
            std::fill_n(out, 2 * frames, int16_t{0});
            // Silence counts too, so stream positions keep in step with what the output has
            // played.
            mixed_ += frames;
            return;
        }
        if (pendingFrames_ == 0) {
            xmp_frame_info info;
            // A buffer without one whole frame ends playback, as the loop would otherwise never
            // advance; the rest of the request becomes silence.
            if (xmp_play_frame(context_) != 0 || (xmp_get_frame_info(context_, &info), info.buffer_size < 4)) {
                playing_ = false;
                continue;
            }
            pending_ = static_cast<const int16_t*>(info.buffer);
            pendingFrames_ = static_cast<size_t>(info.buffer_size) / 4;
            loops_ = info.loop_count;
            if (info.frame == 0)
                addRowStart(mixed_, {static_cast<uint32_t>(info.pos), static_cast<uint32_t>(info.row)});
        }
        // With ticks of 882 frames, a request for 2048 takes two whole ticks and 284 frames of a
        // third, leaving 598 for the next call.
        const size_t n = std::min(frames, pendingFrames_);
        std::copy_n(pending_, 2 * n, out);
        pending_ += 2 * n;
        pendingFrames_ -= n;
        out += 2 * n;
        frames -= n;
        mixed_ += n;
    }
}

uint64_t ModulePlayer::mixed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return mixed_;
}

int ModulePlayer::loopsMixed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return loops_;
}

// The caller holds mutex_. Samples arrive in rising order, which keeps the ring sorted for
// heardRow.
void ModulePlayer::addRowStart(uint64_t sample, SoundKit::Status status)
{
    if (ringCount_ > 0) {
        // Playback's own start and the first tick it mixes begin at the same sample: one row start.
        RowStart& last = ring_[(ringStart_ + ringCount_ - 1) % ringSize];
        if (last.sample == sample) {
            last.status = status;
            return;
        }
    }
    if (ringCount_ == ringSize) {  // never with a real output's latency; keep the newest
        heard_ = ring_[ringStart_].status;
        ringStart_ = (ringStart_ + 1) % ringSize;
        --ringCount_;
    }
    ring_[(ringStart_ + ringCount_) % ringSize] = {sample, status};
    ++ringCount_;
}

SoundKit::Status ModulePlayer::heardRow(uint64_t heard)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Strictly less: a row that starts at sample 100 counts as heard once heard is 101, when its
    // first sample has gone out.
    while (ringCount_ > 0 && ring_[ringStart_].sample < heard) {
        heard_ = ring_[ringStart_].status;
        ringStart_ = (ringStart_ + 1) % ringSize;
        --ringCount_;
    }
    return heard_;
}

}  // namespace platform
