#include "data/pcx.h"

#include <algorithm>
#include <vector>

#include "data/archive.h"

namespace {

constexpr int32_t headerSize = 128;
constexpr size_t blockSize = 10000;

// Coded bytes of an entry, fetched through a 10,000-byte block buffer.
class CodedBytes {
public:
    explicit CodedBytes(ArchiveFile* file) : file_(file), remaining_(file->length - headerSize) {}

    // False once the entry's coded data is used up.
    bool fetch(uint8_t& byte)
    {
        if (++index_ >= filled_) {
            if (remaining_ <= 0)
                return false;
            const size_t want = std::min<size_t>(remaining_, blockSize);
            filled_ = archiveFileRead(block_.data(), 1, want, file_);
            remaining_ -= static_cast<int32_t>(want);
            index_ = 0;
            if (filled_ == 0)
                return false;
        }
        byte = block_[index_];
        return true;
    }

private:
    ArchiveFile* file_;
    int32_t remaining_;
    std::vector<uint8_t> block_ = std::vector<uint8_t>(blockSize);
    size_t filled_ = 0;
    size_t index_ = 0;
};

// The last 768 bytes of the entry, 6-bit; false when the entry is too short to hold a palette.
bool readPaletteBytes(const char* name, Palette& out)
{
    ArchiveFile* file = archiveFileOpen(name);
    if (!file)
        return false;
    std::vector<uint8_t> buffer(768);
    const bool ok = archiveFileSeek(file, -768, 2) == 0 && archiveFileRead(buffer.data(), 768, 1, file) == 1;
    archiveFileClose(file);
    if (!ok)
        return false;
    for (size_t k = 0; k < 768; ++k)
        out[k] = buffer[k] >> 2;
    return true;
}

}  // namespace

void pcxLoadPixels(uint8_t* destination, const char* name, uint32_t count)
{
    if (!archiveFileExists(name))
        return;
    ArchiveFile* file = archiveFileOpen(name);
    if (!file)
        return;
    if (archiveFileSeek(file, headerSize, 0) == 0) {
        CodedBytes coded(file);
        uint32_t produced = 0;
        uint8_t b = 0;
        uint8_t v = 0;
        // Decoding ends early when the coded data runs out; the rest of the destination is left as it was.
        while (produced < count && coded.fetch(b)) {
            if (b < 192) {
                destination[produced++] = b;
                continue;
            }
            if (!coded.fetch(v))
                break;
            const uint32_t n = std::min<uint32_t>(b & 63, count - produced);
            std::fill_n(destination + produced, n, v);
            produced += n;
        }
    }
    archiveFileClose(file);
}

void pcxSetPalette(const char* name)
{
    Palette palette;
    if (!readPaletteBytes(name, palette))
        return;
    for (int i = 0; i < 256; ++i)
        setPaletteEntry(i, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
}

void pcxReadPalette(Palette& destination, const char* name)
{
    Palette palette;
    if (readPaletteBytes(name, palette))
        destination = palette;
}
