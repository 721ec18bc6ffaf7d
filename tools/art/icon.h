// The programs' icon: balls of the balls scene, lit as its big ball is, over transparency.
#pragma once

#include <cstdint>
#include <vector>

namespace art {

// size x size pixels of red, green, blue and alpha (8 bits each), rows top to bottom.
std::vector<uint8_t> iconPixels(int size);

}  // namespace art
