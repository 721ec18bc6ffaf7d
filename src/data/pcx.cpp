#include "data/pcx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/archive.h"

namespace {

constexpr int32_t headerSize = 128;
constexpr int32_t blockSize = 10000;
constexpr int32_t paletteSize = 768;

// The entry's coded bytes after the header, fetched through a 10,000-byte block buffer.
class CodedBytes {
public:
    explicit CodedBytes(ArchiveFile* file) : file_(file), remaining_(file->length - headerSize) {}

    // The next byte, or -1 once the entry is used up.
    int next()
    {
        if (at_ == end_ && !refill())
            return -1;
        return *at_++;
    }

    // Decodes from the block for as long as every code has its value byte in the block too.
    void decodeInBlock(uint8_t* destination, uint32_t& produced, uint32_t count)
    {
        const uint8_t* at = at_;
        while (produced < count && end_ - at >= 2) {
            // Eight literals at once when none of the next eight bytes is a run code.
            if (end_ - at >= 8 && count - produced >= 8) {
                uint64_t eight;
                std::memcpy(&eight, at, 8);
                if ((eight & eight << 1 & 0x8080808080808080ull) == 0) {
                    std::memcpy(destination + produced, at, 8);
                    produced += 8;
                    at += 8;
                    continue;
                }
            }
            const uint8_t b = *at++;
            if (b < 192) {
                destination[produced++] = b;
                continue;
            }
            const uint32_t n = std::min<uint32_t>(b & 63, count - produced);
            std::fill_n(destination + produced, n, *at++);
            produced += n;
        }
        at_ = at;
    }

private:
    bool refill()
    {
        const int32_t want = std::min(remaining_, blockSize);
        if (want <= 0)
            return false;
        archiveFileRead(block_.data(), 1, static_cast<size_t>(want), file_);
        remaining_ -= want;
        at_ = block_.data();
        end_ = at_ + want;
        return true;
    }

    ArchiveFile* file_;
    int32_t remaining_;
    std::vector<uint8_t> block_ = std::vector<uint8_t>(blockSize);
    const uint8_t* at_ = nullptr;
    const uint8_t* end_ = nullptr;
};

// The last 768 bytes of the entry as 6-bit values; false (out untouched) when the entry is
// missing or too short to hold a palette.
bool readPalette(const char* name, Palette& out)
{
    archiveEnsureReady();
    ArchiveFile* file = archiveFileOpen(name);
    if (!file)
        return false;
    std::vector<uint8_t> buffer(paletteSize);
    const bool read = archiveFileSeek(file, -paletteSize, 2) == 0 && archiveFileRead(buffer.data(), paletteSize, 1, file) == 1;
    archiveFileClose(file);
    if (!read)
        return false;
    for (int k = 0; k < paletteSize; ++k)
        out[k] = buffer[k] >> 2;
    return true;
}

}  // namespace

void pcxLoadPixels(uint8_t* destination, const char* name, uint32_t count)
{
    if (!archiveFileExists(name))  // runs archiveInit when needed
        return;
    ArchiveFile* file = archiveFileOpen(name);
    if (!file)
        return;
    // An entry shorter than the header has no coded data: nothing is decoded.
    if (archiveFileSeek(file, headerSize, 0) == 0) {
        CodedBytes coded(file);
        uint32_t produced = 0;
        // Coded data that ends before count pixels leaves the rest of the destination as it was.
        while (produced < count) {
            coded.decodeInBlock(destination, produced, count);
            if (produced == count)
                break;
            // The block's last byte, or a refill: a run code may take its value from the next block.
            const int b = coded.next();
            if (b < 0)
                break;
            if (b < 192) {
                destination[produced++] = static_cast<uint8_t>(b);
                continue;
            }
            const int v = coded.next();
            if (v < 0)
                break;
            const uint32_t n = std::min<uint32_t>(b & 63, count - produced);
            std::fill_n(destination + produced, n, static_cast<uint8_t>(v));
            produced += n;
        }
    }
    archiveFileClose(file);
}

void pcxSetPalette(const char* name)
{
    Palette palette;
    if (!readPalette(name, palette))
        return;
    setPalette(palette);  // entries 0..255 in order, as the colour registers take them
}

void pcxReadPalette(Palette& destination, const char* name)
{
    Palette palette;
    if (readPalette(name, palette))
        destination = palette;
}
