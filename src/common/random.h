// The show's one pseudo-random generator. Its state starts at 1 and only the balls scene reseeds
// it, so every showing blanks, sparks and stamps the same.
#pragma once

#include <cstdint>

// seed = seed * 1103515245 + 12345 (mod 2^32); returns bits 16..30 of the new seed, 0..32767.
int32_t randomNext();
void randomSeed(uint32_t seed);
