// What the polar fire's map and the tunnel's table have in common: coordinates that are never
// zero, angles counted in fractions of a turn, and entries kept as little-endian byte pairs.
#pragma once

#include <cstdint>

#include "scenes/words.h"

// A coordinate rounded to single precision; exactly 0 becomes 10^-6, so that neither the arc
// tangent's quotient nor a distance is ever undefined.
inline float polarCoordinate(double v)
{
    const float f = static_cast<float>(v);
    return f == 0.0f ? 0.000001f : f;
}

// An angle in radians as units of which unitsPerTurn make a turn: three multiplications, each
// rounded, in this order (1/pi, one half, the units).
inline double polarAngle(double radians, double unitsPerTurn) { return radians * 0.3183098861837907 * 0.5 * unitsPerTurn; }

// Entry n of a table of byte pairs, read as a little-endian word: on such a host a plain 16-bit
// load, which the rows' loops vectorise without taking the bytes apart.
inline unsigned polarEntry(const uint8_t* table, int n) { return loadLittle<uint16_t>(table + 2 * n); }
