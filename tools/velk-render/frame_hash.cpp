#include "frame_hash.h"

// Header-only, so that builds without the library (WebAssembly) hash the same way.
#define XXH_INLINE_ALL
#include <xxhash.h>

uint64_t frameHash(const uint8_t* pixels, const uint8_t* palette)
{
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    XXH3_64bits_update(&state, pixels, 64000);
    XXH3_64bits_update(&state, palette, 768);
    return XXH3_64bits_digest(&state);
}
