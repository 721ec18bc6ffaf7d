/*
 * Plays an animation from a copy of its data held in memory. flcOpen checks the header, allocates
 * the picture, palette and data, and sets the cursor to the first frame. Each flcNextFrame decodes
 * one frame onto the picture left by the last and moves the cursor on, or back to the start at the
 * end. flcClose frees all of it, so pointers taken from the animation die with it.
 */
#include "anim/flc.h"

#include <algorithm>
#include <string>

#include "anim/flc_decoders.h"
#include "anim/flc_format.h"
#include "data/archive.h"
#include "data/data_notes.h"

namespace {

constexpr int64_t maxPictureBytes = 16 << 20;

// A frame position needs at least a chunk's size and type.
bool roomForFrame(const FlcAnimation& a, const uint8_t* at)
{
    return at && a.fileData + a.fileDataSize - at >= flc::chunkHeaderSize;
}

}  // namespace

FlcAnimation* flcOpen(const char* name)
{
    archiveEnsureReady();
    ArchiveFile* file = archiveFileOpen(name);
    if (!file) {
        noteMissing(name);
        return nullptr;
    }
    // Zeroed first, so an entry too short to reach the sides gives 0x0 and is turned down below.
    uint8_t header[flc::headerSize] = {};
    archiveFileRead(header, 1, flc::headerSize, file);
    const int32_t width = flc::readSignedWord(header + 8);
    const int32_t height = flc::readSignedWord(header + 10);
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > maxPictureBytes) {
        archiveFileClose(file);
        noteDamaged(name, "its header gives a picture of " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    // Only as much data as the entry holds: a header may claim far more than the file has.
    const int64_t claimed = static_cast<int64_t>(flc::readLong(header)) - flc::headerSize;
    const int64_t present = static_cast<int64_t>(archiveFileLength(file)) - archiveFileTell(file);
    // A claim smaller than the header itself comes out negative, such as 100 - 128 = -28, and
    // counts as no data.
    const int32_t dataSize = static_cast<int32_t>(std::clamp<int64_t>(std::min(claimed, present), 0, INT32_MAX));

    auto* a = new FlcAnimation{};
    a->width = width;
    a->height = height;
    a->pixels = new uint8_t[static_cast<size_t>(width) * height]();
    a->palette = new Palette();
    a->paletteChanged = 0;
    a->currentFrame = 0;
    a->frameTotal = flc::readSignedWord(header + 6);
    a->fileData = new uint8_t[dataSize > 0 ? dataSize : 1];
    // The bytes really read, not those asked for, set the end that is passed to the decoder.
    a->fileDataSize = static_cast<int32_t>(archiveFileRead(a->fileData, 1, dataSize, file));
    a->frameCursor = a->fileData;
    a->firstFrame = a->fileData;
    archiveFileClose(file);
    if (claimed > a->fileDataSize)
        noteDamaged(name, "it holds " + std::to_string(a->fileDataSize) + " of the " + std::to_string(claimed) +
                              " bytes of frames its header gives");
    return a;
}

void flcNextFrame(FlcAnimation* animation)
{
    if (!animation)
        return;
    FlcAnimation& a = *animation;
    const uint8_t* next = nullptr;
    if (roomForFrame(a, a.frameCursor))
        next = flcDecodeFrame(a.frameCursor, a.fileData + a.fileDataSize, a);
    a.frameCursor = next;
    ++a.currentFrame;
    // With 3 frames, the third call brings the count to 3 and rewinds. A null from the decoder or
    // too few bytes left also rewinds, which covers a frame total of 0 that the count never meets.
    // The picture is kept, so frame 0 is decoded over the last one.
    if (a.currentFrame == a.frameTotal || !roomForFrame(a, next)) {
        a.currentFrame = 0;
        a.frameCursor = a.firstFrame;
    }
}

void flcClose(FlcAnimation* animation)
{
    if (!animation)
        return;
    delete[] animation->fileData;
    delete animation->palette;
    delete[] animation->pixels;
    delete animation;
}
