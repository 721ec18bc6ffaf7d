// Our song, "velk.s3m", composed in code: the whole module file, the same bytes on every run.
// tools/song/README.md describes the piece; the positions and rows the scenes react to carry its
// accents.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> composeSong();
