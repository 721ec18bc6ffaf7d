/*
 * Steps one shared 32-bit state, so each caller shifts the numbers others get.
 */
#include "common/random.h"

namespace {
uint32_t randomState = 1;
}

int32_t randomNext()
{
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

void randomSeed(uint32_t seed) { randomState = seed; }
