// PCX decoding and palette reading on a hostile picture, with counts taken from its header.
#include <memory>

#include "data/pcx.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = writeInput(".pcx", data, size);
    // The count a caller would ask for: the header's sides, bounded so that one input stays fast.
    uint32_t count = 64000;
    if (size >= 12)
        count = ((data[8] | data[9] << 8) + 1u) * ((data[10] | data[11] << 8) + 1u) % (1u << 20);
    // Left unfilled: filling up to a megabyte would cost more than the decoding of most inputs,
    // and a write past count is caught by the guard byte and by the address sanitizer alike.
    const std::unique_ptr<uint8_t[]> pixels(new uint8_t[count + 1]);
    pixels[count] = 0xAA;
    pcxLoadPixels(pixels.get(), path.c_str(), count);
    if (pixels[count] != 0xAA)
        __builtin_trap();  // wrote past count
    Palette palette{};
    pcxReadPalette(palette, path.c_str());
    pcxSetPalette(path.c_str());
    return 0;
}
