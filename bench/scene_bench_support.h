// What every scene benchmark shares: patterned input, the archive opened once, and a
// preparation timed together with its release.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/archive.h"

namespace bench {

inline std::vector<uint8_t> patterned(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t seed = 1;
    for (uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return bytes;
}

// The archive, opened once for the preparations.
inline void openArchive()
{
    static const bool opened = [] {
        archiveInit();
        archiveOpen("velk.dat");
        return true;
    }();
    (void)opened;
}

template <void (*prepare)(), void (*release)()>
void prepareAndRelease(benchmark::State& state)
{
    openArchive();
    for (auto _ : state) {
        prepare();
        release();
    }
}
}  // namespace bench
