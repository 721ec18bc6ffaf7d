/*
 * Computes the elementary functions by shrinking the argument to a short interval, summing a fixed
 * number of series terms and undoing the shrinking. Integer hashing supplies the lattice values
 * for the noise, which fractalNoise layers, while Random is a separate stream with its own state.
 * Regrouping the floating-point expressions can change the last bits of a result, and with them
 * the generated data.
 */
#include "art/detmath.h"

#include <cmath>

namespace art {

namespace {

// 1 / n for the series below, so they multiply instead of divide.
struct Reciprocals {
    // Entry 0 stays 0 and is not a reciprocal. The series here read up to index 31.
    double of[40];
    constexpr Reciprocals() : of{}
    {
        for (int n = 1; n < 40; ++n)
            of[n] = 1.0 / n;
    }
};
constexpr Reciprocals reciprocal;

// Taylor series on |r| <= pi/4, where the terms up to r^15 reach the last bit.
double sineSeries(double r)
{
    const double r2 = r * r;
    double term = r;
    double sum = r;
    for (int n = 2; n <= 16; n += 2) {
        // Each term comes from the one before: the first pass multiplies r by -r²/(2*3), giving
        // -r³/6.
        term = -term * r2 * reciprocal.of[n] * reciprocal.of[n + 1];
        sum += term;
    }
    return sum;
}

double cosineSeries(double r)
{
    const double r2 = r * r;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 16; n += 2) {
        term = -term * r2 * reciprocal.of[n] * reciprocal.of[n + 1];
        sum += term;
    }
    return sum;
}

// Sine of x + quarter * pi/2.
double quarterSine(double x, int quarter)
{
    const double halfPi = pi / 2;
    // The nearest multiple of pi/2, which leaves r within pi/4 of zero, where the series hold.
    const double k = std::floor(x / halfPi + 0.5);
    const double r = x - k * halfPi;
    // The mask also works for negative k, as -1 & 3 is 3. For cosine(pi), k is 2 and quarter 1, so
    // case 3 gives -cos(0) = -1.
    switch ((static_cast<int64_t>(k) + quarter) & 3) {
    case 0: return sineSeries(r);
    case 1: return cosineSeries(r);
    case 2: return -sineSeries(r);
    default: return -cosineSeries(r);
    }
}

// Arc tangent of t in 0..1: two argument halvings bring t below 0.25, then the series.
double smallArcTangent(double t)
{
    // Each pass replaces t by the tangent of half its angle: 1 becomes 0.414, then 0.199. The
    // factor 4 at the end undoes both.
    for (int i = 0; i < 2; ++i)
        t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double term = t;
    double sum = t;
    for (int n = 3; n <= 31; n += 2) {
        term = -term * t2;
        sum += term * reciprocal.of[n];
    }
    return 4.0 * sum;
}

}  // namespace

double sine(double x) { return quarterSine(x, 0); }
double cosine(double x) { return quarterSine(x, 1); }

double angleOf(double y, double x)
{
    // Without this the ratio below would be 0/0.
    if (x == 0.0 && y == 0.0)
        return 0.0;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    // Dividing the smaller by the larger keeps the ratio in 0..1. For y = 1, x = -1 this gives
    // pi/4, which the mirroring turns into 3pi/4. The sign of y has to come last.
    double a = ay <= ax ? smallArcTangent(ay / ax) : pi / 2 - smallArcTangent(ax / ay);
    if (x < 0)
        a = pi - a;
    return y < 0 ? -a : a;
}

double exponential(double x)
{
    if (x < -700)
        return 0.0;
    const double ln2 = 0.6931471805599453;
    // Splits e^x into 2^k * e^r with |r| at most about 0.35. For x = 1, k is 1 and r 0.307, so the
    // sum is 1.359 and doubling it gives 2.718.
    const double k = std::floor(x / ln2 + 0.5);
    const double r = x - k * ln2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term = term * r * reciprocal.of[n];
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double logarithm(double x)
{
    int e = 0;
    double m = std::frexp(x, &e);  // x = m * 2^e, m in 0.5..1
    // Moves m to between about 0.707 and 1.414, centred on 1, so that s stays small. For x = 8, m
    // = 0.5 and e = 4 become 1 and 3, and the result is 3 ln 2.
    if (m < 0.7071067811865476) {
        m *= 2;
        --e;
    }
    // log m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.18.
    const double s = (m - 1) / (m + 1);
    const double s2 = s * s;
    double term = s;
    double sum = s;
    for (int n = 3; n <= 31; n += 2) {
        term *= s2;
        sum += term * reciprocal.of[n];
    }
    return 2 * sum + e * 0.6931471805599453;
}

double power(double base, double exponent) { return exponential(exponent * logarithm(base)); }

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

double smoothstep(double edge0, double edge1, double v)
{
    // The edges must differ. With edge0 above edge1 the curve falls instead of rising.
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

double mix(double a, double b, double t) { return a + (b - a) * t; }

int roundToInt(double v) { return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

uint32_t hash(int32_t x, int32_t y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, hence the casts. Multiplying carries changes only
    // upwards, so the shifts between bring high bits back down.
    uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
                 static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double valueNoise(double x, double y, uint32_t seed, int period)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    int x1 = x0 + 1;
    int y1 = y0 + 1;
    if (period > 0) {
        // % keeps the sign of its left side, hence the second step: for period 8, -1 becomes 7.
        // The right-hand corner wraps too, so cell 7 blends into corner 0 and the tile closes.
        auto wrap = [period](int v) { return ((v % period) + period) % period; };
        x0 = wrap(x0);
        x1 = wrap(x1);
        y0 = wrap(y0);
        y1 = wrap(y1);
    }
    auto corner = [seed](int cx, int cy) { return (hash(cx, cy, seed) >> 8) / 16777215.0; };
    const double tx = smoothstep(0, 1, x - fx);
    const double ty = smoothstep(0, 1, y - fy);
    return mix(mix(corner(x0, y0), corner(x1, y0), tx), mix(corner(x0, y1), corner(x1, y1), tx), ty);
}

double fractalNoise(double x, double y, uint32_t seed, int octaves, int period)
{
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        // A different seed per layer keeps the octaves from sharing one lattice.
        sum += weight * valueNoise(x, y, seed + 101 * i, period);
        total += weight;
        weight *= 0.5;
        x *= 2;
        y *= 2;
        // Grows with the coordinates, so all layers repeat over the same distance. 0 stays 0,
        // meaning no repeat.
        period *= 2;
    }
    // Dividing by the summed weights, 1.75 for three octaves, returns the result to 0..1. At least
    // one octave is needed.
    return sum / total;
}

// A zero state would stay zero for ever, which is why the constructor replaces seed 0 by 1.
uint32_t Random::next()
{
    // xorshift32: full period, no multiplication quirks.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// n must be positive. This and unit() each advance the shared state, so adding or reordering draws
// changes the later ones.
int Random::below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

// 24 bits over 2^24 stay below 1, unlike the noise corners, which can reach it.
double Random::unit() { return (next() >> 8) / 16777216.0; }

}  // namespace art
