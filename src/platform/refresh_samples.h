// The refresh clock in samples, as every kit counts it: a refresh is rate / 70 samples, with the
// fraction carried from one refresh to the next.
#pragma once

#include <cstdint>

namespace platform {

constexpr int refreshRate = 70;

// Samples from the clock's start to the end of refresh k: refreshes take turns at rounding.
inline uint64_t refreshEnd(uint64_t k, int rate) { return k * static_cast<uint64_t>(rate) / refreshRate; }

}  // namespace platform
