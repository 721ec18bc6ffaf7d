// The hash velk-render's frame lines and the regression lists carry for a presented frame.
#pragma once

#include <cstdint>

// XXH3, 64 bits, seed 0 (xxHash 0.8), of the 64,000 pixels followed by the 768 palette bytes:
// the same value as `xxhsum -H3` of a file holding those 64,768 bytes.
uint64_t frameHash(const uint8_t* pixels, const uint8_t* palette);
