/*
 * Synthesizes the song's instrument samples from arithmetic alone, with no recorded audio. Each
 * maker describes its sound as a function of time, collects it as a Signal of doubles, and hands
 * that to toSample, which scales it to 16 bits. One-shot sounds get a fadeOut first. The bass, pad
 * and lead skip the fade and go through looped instead, since they must sustain. Noise, Filter and
 * Sweep carry state from sample to sample, so each maker creates its own and steps them once per
 * sample in time order. Seeds are fixed, so neither the clock nor the order of building changes a
 * sample.
 */
#include "instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "art/detmath.h"

namespace {

using art::pi;
// A sample that sounds at this pitch can use its render rate as c2spd, as the pluck and stab do;
// the bass, pad and lead are slightly off their target and correct it with c2spdFor.
constexpr double middleC = 261.6255653005986;  // Hz of MIDI key 60
constexpr int drumRate = 44100;
// Partials must stay below half this rate, 11025 Hz, or they fold back as false tones; the tone
// makers stop theirs between 5000 and 9000 Hz.
constexpr int toneRate = 22050;

using Signal = std::vector<double>;

// Deterministic white noise in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed) {}
    double next()
    {
        // The unsigned product wraps modulo 2^32, which is the generator's modulus. The shift
        // below drops the low eight bits, the least random ones, and leaves 24 bits: 0 gives -1
        // and 8388608 gives 0.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state;
};

// State-variable filter (trapezoidal integration): stable for any cutoff below half the rate,
// so the cutoff may sweep sample by sample.
class Filter {
public:
    struct Out {
        double low, band, high;
    };
    // Advances the filter by one sample and returns all three responses at once. Calling it twice
    // for one sample would move the state on twice.
    Out run(double x, double cutoff, double q, double rate)
    {
        // The clamp keeps w below pi / 2, where the tangent computed next would blow up.
        const double w = pi * std::min(cutoff, 0.45 * rate) / rate;
        const double g = art::sine(w) / art::cosine(w);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + g * a1 * v3;
        const double v2 = ic2 + g * v1;
        // The two integrator states move only after v1 and v2 have been computed from their old
        // values.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }

private:
    double ic1 = 0;
    double ic2 = 0;
};

// tanh, as a gentle saturation.
double softClip(double x)
{
    // For x = 1.8, e is about 36.6 and the result 35.6 / 37.6, about 0.95.
    const double e = art::exponential(2 * x);
    return (e - 1) / (e + 1);
}

// Magnitude of a second-order low-pass at frequency f: the tone samples shape their partials
// with it instead of filtering, so that loops stay exactly periodic.
double lowPass(double f, double cutoff)
{
    // At the cutoff the gain is about 0.71, and an octave above it 1 / sqrt(17), about 0.24.
    const double r = f / cutoff;
    return 1.0 / std::sqrt(1.0 + r * r * r * r);
}

// Calls at exactly once per sample with rising t. The makers' lambdas rely on this, because their
// noise, filters and sweeps advance on each call whatever t is.
Signal render(double seconds, int rate, const std::function<double(double t)>& at)
{
    Signal s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = at(static_cast<double>(i) / rate);
    return s;
}

// Short fade at the end so that an unlooped sample stops without a click.
void fadeOut(Signal& s, int rate, double seconds = 0.01)
{
    // Capped at the signal's length so that the index below cannot run past the front. The loop
    // counts back from the end, so the last sample is multiplied by 0.
    const size_t n = std::min(s.size(), static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < n; ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / n;
}

// Scales the signal so that its peak lands at 95% of full scale. Levels inside a maker therefore
// matter only relative to each other, and loudness in the mix comes from the note volumes.
S3mSample toSample(const char* name, const char* fileName, const Signal& s, uint32_t c2spd)
{
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    // A silent signal gets gain 0 instead of a division by zero.
    const double gain = peak > 0 ? 0.95 * 32767 / peak : 0;
    S3mSample out;
    out.name = name;
    out.fileName = fileName;
    out.c2spd = c2spd;
    out.data.reserve(s.size());
    for (double v : s)
        out.data.push_back(static_cast<int16_t>(std::lround(v * gain)));
    return out;
}

// The loop runs from loopStart to the end of the data, with loopEnd one past the last sample. A
// faded signal must not be passed in, or the level would dip on every pass.
S3mSample looped(S3mSample s, size_t loopStart)
{
    s.loop = true;
    s.loopStart = static_cast<uint32_t>(loopStart);
    s.loopEnd = static_cast<uint32_t>(s.data.size());
    return s;
}

// Gives the playback rate that moves a sample from sampleHertz to targetHertz. The bass cycle is
// about 65.43 Hz and should be 65.41, so 22050 becomes 22042.
uint32_t c2spdFor(int rate, double sampleHertz, double targetHertz)
{
    return static_cast<uint32_t>(std::lround(rate * targetHertz / sampleHertz));
}

// A sine whose frequency falls from start to end with the given time constant.
class Sweep {
public:
    Sweep(double start, double end, double tau, int rate) : start(start), end(end), tau(tau), rate(rate) {}
    double next(double t)
    {
        // The phase is accumulated rather than computed from t, so the wave stays continuous while
        // its frequency falls. In the kick it is about 100 Hz after one time constant.
        const double v = art::sine(phase);
        phase += 2 * pi * (end + (start - end) * art::exponential(-t / tau)) / rate;
        return v;
    }

private:
    double start, end, tau;
    int rate;
    double phase = 0;
};

S3mSample makeKick()
{
    Sweep body(190, 47, 0.03, drumRate);
    Noise noise(1);
    Filter click;
    // A falling sine with a 0.5 ms attack, plus a 3 ms noise click, driven together into softClip.
    // The body is still at about 28% when the render ends, hence the fade that follows.
    Signal s = render(0.38, drumRate, [&](double t) {
        const double b = body.next(t) * art::exponential(-t / 0.3) * std::min(1.0, t / 0.0005);
        const double c = click.run(noise.next(), 3000, 0.7, drumRate).low * art::exponential(-t / 0.003);
        return softClip(1.8 * (b + 0.5 * c));
    });
    fadeOut(s, drumRate, 0.03);
    return toSample("kick", "KICK.RAW", s, drumRate);
}

S3mSample makeSnare()
{
    Sweep low(240, 180, 0.02, drumRate);
    Noise noise(2);
    Filter band;
    Signal s = render(0.3, drumRate, [&](double t) {
        // A falling tone and a fixed one at 330 Hz, both shorter than the noise, which is left to
        // form the tail.
        const double tone = low.next(t) * art::exponential(-t / 0.08) + 0.4 * art::sine(2 * pi * 330 * t) * art::exponential(-t / 0.05);
        const double n = band.run(noise.next(), 4200, 0.6, drumRate).band * art::exponential(-t / 0.15);
        return std::min(1.0, t / 0.0008) * (0.55 * tone + 1.4 * n);
    });
    fadeOut(s, drumRate, 0.03);
    return toSample("snare", "SNARE.RAW", s, drumRate);
}

S3mSample makeClap()
{
    Noise noise(3);
    Filter band;
    Signal s = render(0.35, drumRate, [&](double t) {
        double env = 0;
        // Three quick bursts, then a longer tail from 26 ms. Taking the maximum instead of the sum
        // keeps overlaps from piling up: at 9 ms the first burst is down to about 0.11 and the
        // second restarts at 1.
        for (double start : {0.0, 0.009, 0.018})
            if (t >= start)
                env = std::max(env, art::exponential(-(t - start) / 0.004));
        if (t >= 0.026)
            env = std::max(env, 0.8 * art::exponential(-(t - 0.026) / 0.1));
        return env * band.run(noise.next(), 1300, 0.8, drumRate).band;
    });
    fadeOut(s, drumRate, 0.03);
    return toSample("clap", "CLAP.RAW", s, drumRate);
}

// Six detuned square waves and noise above 7 kHz: the metal of hats and cymbals.
Signal metal(double seconds, int rate, double tau, double pitch, uint32_t seed, double cutoff)
{
    Noise noise(seed);
    Filter high;
    Filter air;
    constexpr double partials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    return render(seconds, rate, [&](double t) {
        double m = 0;
        // The sign of a sine makes each square wave. Pitch scales these partials but not the
        // noise.
        for (double f : partials)
            m += art::sine(2 * pi * f * pitch * t) > 0 ? 1.0 : -1.0;
        const double x = 0.12 * m + noise.next();
        const double h = high.run(x, cutoff, 0.7, rate).high;
        return air.run(h, 0.42 * rate, 0.7, rate).low * art::exponential(-t / tau) * std::min(1.0, t / 0.001);
    });
}

S3mSample makeClosedHat()
{
    Signal s = metal(0.09, drumRate, 0.025, 1.7, 4, 7000);
    fadeOut(s, drumRate);
    return toSample("closed hat", "HATC.RAW", s, drumRate);
}

S3mSample makeOpenHat()
{
    Signal s = metal(0.5, drumRate, 0.17, 1.7, 5, 6500);
    fadeOut(s, drumRate, 0.05);
    return toSample("open hat", "HATO.RAW", s, drumRate);
}

S3mSample makeCrash()
{
    constexpr int rate = 32000;
    Signal a = metal(1.9, rate, 0.6, 2.9, 6, 3800);
    Signal b = metal(1.9, rate, 0.25, 1.3, 7, 5000);
    // Both layers have the same length and rate, so b has a value for every index of a. The second
    // decays faster and thickens mainly the attack.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += 0.6 * b[i];
    fadeOut(a, rate, 0.3);
    return toSample("crash", "CRASH.RAW", a, rate);
}

S3mSample makeTom()
{
    // Settles an octave below middle C, which instrumentTranspose makes up for with 12 semitones.
    Sweep body(middleC / 2 * 1.6, middleC / 2, 0.05, toneRate);
    Noise noise(8);
    Signal s = render(0.5, toneRate, [&](double t) {
        return (body.next(t) + 0.25 * noise.next() * art::exponential(-t / 0.008)) * art::exponential(-t / 0.2) *
               std::min(1.0, t / 0.001);
    });
    fadeOut(s, toneRate, 0.05);
    return toSample("tom", "TOM.RAW", s, toneRate);
}

// Tone samples are sums of partials. A loop is seamless when every partial's frequency is a whole
// multiple of one over the loop's length and nothing changes inside the loop.
struct Partial {
    double hertz;
    double amplitude;
    double phase;
};

S3mSample makeBass()
{
    constexpr int period = 337;  // samples per cycle, so the loop is one cycle
    const double f0 = static_cast<double>(toneRate) / period;
    const double settle = 0.45;
    // Time is held at settle here and in the envelope below, so the timbre and level stop changing
    // where the loop begins.
    auto cutoff = [&](double t) { return 230 + 1900 * art::exponential(-std::min(t, settle) / 0.09); };
    const size_t loopStart = static_cast<size_t>(settle * toneRate);
    Signal s(loopStart + period);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / toneRate;
        const double fc = cutoff(t);
        double v = 0.7 * art::sine(2 * pi * f0 * t);  // sub
        for (int h = 1; h * f0 < 7000; ++h)
            v += art::sine(2 * pi * h * f0 * t) / h * lowPass(h * f0, fc);
        const double env = 0.75 + 0.25 * art::exponential(-std::min(t, settle) / 0.15);
        s[i] = v * env * std::min(1.0, t / 0.002);
    }
    return looped(toSample("bass", "BASS.RAW", s, c2spdFor(toneRate, f0, middleC / 4)), loopStart);
}

// Partials of several detuned voices, each a blend of saw (even harmonics at evenWeight) below
// a low-pass at cutoff, with seeded phases.
std::vector<Partial> voices(const std::vector<double>& hertz, double evenWeight, double cutoff, double top, uint32_t seed)
{
    Noise noise(seed);
    std::vector<Partial> out;
    // One noise value is drawn per partial in this order, so changing the voices or top also
    // changes the phases of later partials.
    for (double f : hertz)
        for (int h = 1; h * f < top; ++h)
            out.push_back({h * f, (h % 2 ? 1.0 : evenWeight) / h * lowPass(h * f, cutoff), pi * (noise.next() + 1)});
    return out;
}

S3mSample makePad()
{
    // Voices on whole multiples of 0.5 Hz repeat exactly every 2 seconds.
    const std::vector<double> hertz = {260.5, 261.5, 262.0, 262.5, 263.5};
    const std::vector<Partial> partials = voices(hertz, 1.0, 1500, 5000, 9);
    const double attack = 0.25;
    const size_t loopStart = static_cast<size_t>(attack * toneRate);
    Signal s = render(attack + 2.0, toneRate, [&](double t) {
        double v = 0;
        for (const Partial& p : partials)
            v += p.amplitude * art::sine(2 * pi * p.hertz * t + p.phase);
        // The squared rise reaches full level about where the loop starts, so repeats do not swell
        // again.
        const double rise = std::min(1.0, t / attack);
        return v * rise * rise;
    });
    return looped(toSample("pad", "PAD.RAW", s, c2spdFor(toneRate, 262.0, middleC)), loopStart);
}

S3mSample makeLead()
{
    // Two voices 1 Hz apart with a 5 Hz vibrato that fades in: everything repeats every second.
    const std::vector<Partial> partials = voices({262.0, 263.0}, 0.5, 3200, 8000, 10);
    const double vibratoStart = 0.25, loopStart = 0.5;
    Signal s = render(loopStart + 1.0, toneRate, [&](double t) {
        // 0 until 0.25 s, 0.5 at 0.375 s and 1 from 0.5 s, where the loop starts. The one-second
        // loop then holds five full vibrato cycles.
        const double depth = std::clamp((t - vibratoStart) / (loopStart - vibratoStart), 0.0, 1.0);
        const double wobble = depth * art::sine(2 * pi * 5 * t) * 0.9 / 5;  // about +-0.9 Hz
        double v = 0;
        // The wobble grows with each partial's frequency, so all of them bend by the same interval
        // and stay in tune with one another.
        for (const Partial& p : partials)
            v += p.amplitude * art::sine(2 * pi * p.hertz * t + p.phase + wobble * p.hertz / 262.0 * 2 * pi);
        return v * std::min(1.0, t / 0.004);
    });
    return looped(toSample("lead", "LEAD.RAW", s, c2spdFor(toneRate, 262.5, middleC)),
                  static_cast<size_t>(loopStart * toneRate));
}

S3mSample makePluck()
{
    Signal s = render(0.8, toneRate, [&](double t) {
        double v = 0;
        // Higher harmonics die away faster, at 3.2 per second for the first and 14 for the tenth,
        // so the tone darkens as it rings without a filter.
        for (int h = 1; h * middleC < 9000; ++h)
            v += art::sine(2 * pi * h * middleC * t) / art::power(h, 1.3) * art::exponential(-t * (2.0 + 1.2 * h));
        return v * std::min(1.0, t / 0.002);
    });
    fadeOut(s, toneRate, 0.05);
    return toSample("pluck", "PLUCK.RAW", s, toneRate);
}

S3mSample makeStab()
{
    const std::vector<double> hertz = {middleC * 0.994, middleC, middleC * 1.006};
    Noise noise(11);
    std::vector<double> phases;
    // Drawn once, before rendering, because a partial must keep its phase from sample to sample. k
    // restarts at 0 for each sample, and the modulo reuses phases, as there are 102 partials for
    // 64 entries.
    for (size_t i = 0; i < 64; ++i)
        phases.push_back(pi * (noise.next() + 1));
    Signal s = render(0.6, toneRate, [&](double t) {
        const double fc = 700 + 5200 * art::exponential(-t / 0.08);
        double v = 0;
        size_t k = 0;
        for (double f : hertz)
            for (int h = 1; h * f < 9000; ++h)
                v += art::sine(2 * pi * h * f * t + phases[k++ % phases.size()]) / h * lowPass(h * f, fc);
        return v * art::exponential(-t / 0.3) * std::min(1.0, t / 0.003);
    });
    fadeOut(s, toneRate, 0.05);
    return toSample("stab", "STAB.RAW", s, toneRate);
}

// Noise through a band-pass that climbs for 16 rows (1.92 s at 125 BPM), growing louder.
S3mSample makeRiser()
{
    // Tied to the song's speed of 6 and tempo of 125, where a row lasts 0.12 s: started on row 48,
    // the riser ends with the 64-row position.
    const double length = 1.92;
    Noise noise(12);
    Filter band;
    Signal s = render(length, toneRate, [&](double t) {
        const double x = t / length;
        // Climbs by equal ratios from 300 to 9000 Hz, passing about 1643 Hz halfway, and stays
        // under the filter's clamp of 9922.5 Hz.
        const double cutoff = 300 * art::power(30.0, x);
        return band.run(noise.next(), cutoff, 2.5, toneRate).band * (0.05 + x * x);
    });
    fadeOut(s, toneRate, 0.02);
    return toSample("riser", "RISER.RAW", s, toneRate);
}

}  // namespace

// Semitones by which a sample lies below middle C at its c2spd: the bass is tuned to middleC / 4,
// two octaves down.
int instrumentTranspose(Instrument instrument)
{
    switch (instrument) {
    case bass:
        return 24;
    case tom:
        return 12;
    default:
        return 0;
    }
}

std::vector<S3mSample> synthesizeInstruments()
{
    // A sample's place in this list is its index in the module's samples, so reordering changes
    // which sound an index selects.
    return {makeKick(), makeSnare(), makeClap(), makeClosedHat(), makeOpenHat(), makeCrash(), makeTom(),
            makeBass(), makePad(), makeLead(), makePluck(), makeStab(), makeRiser()};
}
