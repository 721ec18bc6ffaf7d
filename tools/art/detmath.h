// Mathematics that gives the same bits on every machine: only +, -, *, / and sqrt, which IEEE
// rounds exactly, so the generated data never depends on a platform's libm.
#pragma once

#include <cstdint>

namespace art {

constexpr double pi = 3.141592653589793;

double sine(double x);
double cosine(double x);
// The angle of (x, y) in -pi..pi, like atan2(y, x).
double angleOf(double y, double x);
double exponential(double x);
double logarithm(double x);
double power(double base, double exponent);  // base > 0

double clamp01(double v);
double smoothstep(double edge0, double edge1, double v);
double mix(double a, double b, double t);
// Nearest integer, halves away from zero.
int roundToInt(double v);

// A well-mixed 32-bit hash of two integers and a seed.
uint32_t hash(int32_t x, int32_t y, uint32_t seed);
// Value noise in 0..1 with smooth interpolation; it repeats every `period` lattice cells in both
// directions when period > 0.
double valueNoise(double x, double y, uint32_t seed, int period = 0);
// Sum of `octaves` noise layers, each twice as fine and half as strong; result in 0..1.
double fractalNoise(double x, double y, uint32_t seed, int octaves, int period = 0);

// A small deterministic generator for scattering things (stars, chips, sparks).
class Random {
public:
    explicit Random(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next();
    int below(int n);           // 0..n-1
    double unit();              // 0..1
private:
    uint32_t state;
};

}  // namespace art
