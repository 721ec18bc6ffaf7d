// How a 6-bit colour component (0..63) is shown with 8 bits: 63 becomes 255, and the top six
// bits give the component back, so pictures written with it read back unchanged.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint8_t widen(uint8_t v) { return static_cast<uint8_t>((v & 63) << 2 | (v & 63) >> 4); }

}  // namespace platform
