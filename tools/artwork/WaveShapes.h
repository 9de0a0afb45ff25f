#pragma once

// The single-cycle wave shapes of the wave scope sheet: one cycle of each wave of each
// wavetable, computed from the table's name and the wave's place in it, so that stepping
// through a table shows the wave changing the way the table's name suggests. Pure arithmetic,
// no JUCE; used only by the sheet's generator.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wave_shapes
{
constexpr double pi = 3.14159265358979323846;
constexpr double twoPi = 2.0 * pi;

/** Samples per drawn cycle: four per pixel of the cell, enough for the highest harmonics drawn. */
constexpr int samplesPerCycle = 192;
using Cycle = std::vector<double>;

/** Where a wave stands in its table: position n of `size`, and t = n / (size - 1) from 0 to 1. */
struct Place
{
    int position;
    int size;
    double t() const { return size > 1 ? (double) position / (double) (size - 1) : 0.0; }
};

// Small deterministic random numbers, so the sheet is the same at every build. --------------

struct Random
{
    explicit Random (std::uint32_t seed) : state (seed * 2654435761u + 0x9E3779B9u) {}
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    /** Uniform in [0, 1). */
    double unit() { return (double) (next() >> 8) / 16777216.0; }
    /** Uniform in [-1, 1). */
    double bipolar() { return 2.0 * unit() - 1.0; }

    std::uint32_t state;
};

// Building blocks -----------------------------------------------------------------------------

inline double frac (double x) { return x - std::floor (x); }
inline double mix (double a, double b, double t) { return a + (b - a) * t; }
inline double saw (double p) { return 2.0 * frac (p) - 1.0; }
inline double pulse (double p, double width) { return frac (p) < width ? 1.0 : -1.0; }

/** A pulse averaged over one sample's span, so that its edges move by less than a sample as
    the width changes (and the drawn edge with them). */
inline double smoothPulse (double p, double width, double span)
{
    constexpr int parts = 16;
    double sum = 0.0;
    for (int i = 0; i < parts; ++i)
        sum += pulse (p + span * ((i + 0.5) / parts - 0.5), width);
    return sum / parts;
}
inline double triangle (double p) { return 1.0 - 4.0 * std::abs (frac (p + 0.25) - 0.5); }

/** A triangle whose peak is at `skew` of the cycle: 0.5 is symmetric, near 1 is a sawtooth. */
inline double skewedTriangle (double p, double skew)
{
    p = frac (p);
    return p < skew ? -1.0 + 2.0 * p / skew : 1.0 - 2.0 * (p - skew) / (1.0 - skew);
}

inline double quantise (double v, int levels)
{
    if (levels < 2)
        return 0.0;
    const double step = 2.0 / (double) (levels - 1);
    return -1.0 + step * std::round ((v + 1.0) / step);
}

/** A cycle from a function of the phase 0..1. */
template <typename F>
Cycle sampled (F&& f)
{
    Cycle c (samplesPerCycle);
    for (int i = 0; i < samplesPerCycle; ++i)
        c[(size_t) i] = f ((double) i / samplesPerCycle);
    return c;
}

/** A cycle as a sum of harmonics: amplitude amps[k] and phase phases[k] (radians) for harmonic k + 1. */
inline Cycle additive (const std::vector<double>& amps, const std::vector<double>& phases = {})
{
    return sampled ([&] (double p) {
        double v = 0.0;
        for (size_t k = 0; k < amps.size(); ++k)
            if (amps[k] != 0.0)
                v += amps[k] * std::sin (twoPi * (double) (k + 1) * p + (k < phases.size() ? phases[k] : 0.0));
        return v;
    });
}

/** Every sample held for `hold` samples: a lower sample rate. */
inline Cycle heldEvery (Cycle c, int hold)
{
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = c[i - i % (size_t) std::max (1, hold)];
    return c;
}

inline Cycle quantised (Cycle c, int levels)
{
    for (auto& v : c)
        v = quantise (v, levels);
    return c;
}

/** Harmonic amplitudes with a spectral envelope: tilt 1/k^tilt and resonances at harmonic
    numbers (fractional), as the body or the mouth of an instrument would shape them. */
struct Formant
{
    double centre; // harmonic number
    double width;
    double gain;
};

inline std::vector<double> formantSpectrum (int count, double tilt, std::initializer_list<Formant> formants)
{
    std::vector<double> amps ((size_t) count);
    for (int k = 1; k <= count; ++k)
    {
        double envelope = 1.0 / std::pow ((double) k, tilt);
        for (const auto& f : formants)
            envelope *= 1.0 + f.gain * std::exp (-0.5 * std::pow (((double) k - f.centre) / f.width, 2.0));
        amps[(size_t) k - 1] = envelope;
    }
    return amps;
}

inline std::vector<double> randomPhases (std::uint32_t seed, int count, double spread)
{
    Random random (seed);
    std::vector<double> phases ((size_t) count);
    for (auto& p : phases)
        p = spread * pi * random.bipolar();
    return phases;
}

/** A smooth random curve: a few harmonics with random amplitudes and phases. */
inline Cycle randomCurve (std::uint32_t seed, int harmonics, double tilt)
{
    Random random (seed);
    std::vector<double> amps ((size_t) harmonics), phases ((size_t) harmonics);
    for (int k = 0; k < harmonics; ++k)
    {
        amps[(size_t) k] = random.unit() / std::pow ((double) (k + 1), tilt);
        phases[(size_t) k] = twoPi * random.unit();
    }
    return additive (amps, phases);
}

/** Crossfades between keyframe cycles spread evenly over the table. */
inline Cycle throughKeyframes (const std::vector<Cycle>& keys, double t)
{
    const double at = t * (double) (keys.size() - 1);
    const auto k = std::min ((size_t) at, keys.size() - 2);
    const double f = at - (double) k;
    Cycle c (samplesPerCycle);
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = mix (keys[k][i], keys[k + 1][i], f);
    return c;
}

/** A pseudo-random step sequence, as a chip's noise channel plays it: `steps` steps per cycle
    from a 15-bit shift register, `levels` loudness levels. */
inline Cycle chipNoise (std::uint32_t seed, int steps, int levels)
{
    std::uint32_t reg = (seed * 7919u + 1u) & 0x7FFFu;
    if (reg == 0)
        reg = 1;
    std::vector<double> values ((size_t) steps);
    for (auto& v : values)
    {
        int level = 0;
        for (int b = 0; b < 4; ++b)
        {
            const auto bit = ((reg >> 0) ^ (reg >> 1)) & 1u;
            reg = (reg >> 1) | (bit << 14);
            level = (level << 1) | (int) (reg & 1u);
        }
        v = quantise (-1.0 + 2.0 * level / 15.0, levels);
    }
    return sampled ([&] (double p) { return values[std::min ((size_t) (p * steps), values.size() - 1)]; });
}

// The tables ----------------------------------------------------------------------------------

inline Cycle sineFamily (Place w)
{
    // Sine, folded harder and harder.
    const double g = 0.05 + w.t() * 2.6 * pi;
    return sampled ([&] (double p) { return std::sin (g * std::sin (twoPi * p)); });
}

inline Cycle sineHarmonics (Place w)
{
    // The sine with one more harmonic added per wave: 2nd, 3rd, ...
    std::vector<double> amps ((size_t) w.position + 1, 0.0);
    amps[0] = 1.0;
    if (w.position > 0)
        amps[(size_t) w.position] = 0.6;
    return additive (amps);
}

inline Cycle overtone (Place w)
{
    // The fundamental and one overtone gliding up the harmonic series.
    const double h = 2.0 + w.t() * 14.0;
    const auto low = (size_t) h;
    std::vector<double> amps (low + 1, 0.0);
    amps[0] = 1.0;
    amps[low - 1] += 0.7 * (1.0 - (h - (double) low));
    amps[low] += 0.7 * (h - (double) low);
    return additive (amps);
}

inline Cycle sawtooth (Place w)
{
    // A sine growing into a bright sawtooth, the harmonics fading in one after the other.
    const double count = 1.0 + w.t() * 30.0;
    std::vector<double> amps ((size_t) std::ceil (count));
    for (size_t k = 1; k <= amps.size(); ++k)
        amps[k - 1] = std::min (1.0, count - (double) k + 1.0) / (double) k;
    return additive (amps);
}

inline Cycle brightSawtooth (Place w)
{
    // Hard-synced sawtooth: the slave cycle shortens as the table goes on.
    const double ratio = 1.0 + w.t() * 3.2;
    return sampled ([&] (double p) { return saw (p * ratio); });
}

inline Cycle gappedSaw (Place w)
{
    const double gap = w.t() * 0.75;
    return sampled ([&] (double p) { return p < 1.0 - gap ? saw (p / (1.0 - gap)) : 0.0; });
}

inline Cycle roundSawSymmetric (Place w)
{
    // A rounded triangle that leans over into a sawtooth.
    const double skew = mix (0.5, 0.96, w.t());
    return sampled ([&] (double p) { return std::tanh (1.6 * skewedTriangle (p, skew)); });
}

inline Cycle squareFamily (Place w)
{
    // Square, then ever narrower pulses.
    const double width = mix (0.5, 0.03, w.t());
    return sampled ([&] (double p) { return smoothPulse (p, width, 1.0 / samplesPerCycle); });
}

inline Cycle roundSquares (Place w)
{
    // A sine pushed into a square.
    const double g = mix (1.0, 24.0, w.t());
    return sampled ([&] (double p) { return std::tanh (g * std::sin (twoPi * p)); });
}

inline Cycle roundSquareSymmetric (Place w)
{
    const double g = mix (20.0, 1.2, w.t());
    return sampled ([&] (double p) { return std::tanh (g * (std::sin (twoPi * p) + 0.35 * std::sin (3.0 * twoPi * p))); });
}

inline Cycle roundSquareAsymmetric (Place w)
{
    // A rounded square whose duty cycle drifts away from the middle.
    const double offset = w.t() * 0.92;
    return sampled ([&] (double p) { return std::tanh (6.0 * (std::sin (twoPi * p) - offset)); });
}

inline Cycle triangleFamily (Place w)
{
    // Triangle flattening into a trapezoid, then almost a square.
    const double g = 1.0 + w.t() * 7.0;
    return sampled ([&] (double p) { return std::clamp (g * triangle (p), -1.0, 1.0); });
}

/** Fewer harmonics of a wave with harmonic amplitudes ampOf(k), or fewer levels for the sine. */
template <typename AmplitudeOf>
Cycle withFewerHarmonics (Place w, int most, AmplitudeOf ampOf)
{
    const int count = std::max (1, (int) std::lround (mix ((double) most, 1.0, w.t())));
    std::vector<double> amps ((size_t) count);
    for (int k = 1; k <= count; ++k)
        amps[(size_t) k - 1] = ampOf (k);
    return additive (amps);
}

inline Cycle sawReduced (Place w)
{
    return withFewerHarmonics (w, 16, [] (int k) { return 1.0 / k; });
}

inline Cycle squareReduced (Place w)
{
    return withFewerHarmonics (w, 17, [] (int k) { return k % 2 == 1 ? 1.0 / k : 0.0; });
}

inline Cycle sineReduced (Place w)
{
    // Fewer and fewer amplitude steps.
    static constexpr int levels[] = { 33, 17, 11, 9, 7, 5, 4, 3 };
    const int n = levels[std::min (w.position, 7)];
    return quantised (sampled ([] (double p) { return std::sin (twoPi * p); }), n);
}

inline Cycle triangleReduced (Place w)
{
    static constexpr int levels[] = { 17, 11, 9, 7, 6, 5, 4, 3 };
    const int n = levels[std::min (w.position, 7)];
    return heldEvery (quantised (sampled (triangle), n), 1 + w.position);
}

inline Cycle symmetric (Place w)
{
    // Odd harmonics only, their balance turning across the table.
    std::vector<double> amps (15, 0.0);
    for (int k = 1; k <= 15; k += 2)
        amps[(size_t) k - 1] = std::cos (w.t() * pi * (double) k / 3.0) / k;
    amps[0] = 1.0;
    return additive (amps);
}

inline Cycle linearWaves (Place w)
{
    // Straight-line shapes: a triangle grows a plateau, then its slopes lean.
    const double t = w.t();
    const double rise = mix (0.25, 0.02, std::min (1.0, 2.0 * t));
    const double lean = std::max (0.0, 2.0 * t - 1.0) * 0.4;
    return sampled ([&] (double p) {
        const double q = frac (p + 0.25);
        const double up = rise * (1.0 - lean), down = rise * (1.0 + lean);
        if (q < up)
            return -1.0 + 2.0 * q / up;
        if (q < 0.5)
            return 1.0;
        if (q < 0.5 + down)
            return 1.0 - 2.0 * (q - 0.5) / down;
        return -1.0;
    });
}

inline std::vector<Cycle> classicShapes()
{
    return { sampled ([] (double p) { return std::sin (twoPi * p); }),
             sampled (triangle),
             sampled (saw),
             sampled ([] (double p) { return pulse (p, 0.5); }),
             sampled ([] (double p) { return pulse (p, 0.25); }),
             sampled ([] (double p) { return pulse (p, 0.1); }) };
}

inline Cycle rawWaves (Place w)
{
    // The analogue classics in turn, each fading into the next.
    auto keys = classicShapes();
    std::rotate (keys.begin(), keys.begin() + 2, keys.end()); // saw first
    return throughKeyframes (keys, w.t());
}

inline Cycle blendedWaves (Place w) { return throughKeyframes (classicShapes(), w.t()); }

inline Cycle handDrawn (Place w, std::uint32_t seed)
{
    std::vector<Cycle> keys;
    for (std::uint32_t k = 0; k < 6; ++k)
        keys.push_back (randomCurve (seed * 31u + k, 7, 0.9));
    return throughKeyframes (keys, w.t());
}

inline Cycle fmSynth (Place w)
{
    // Four carrier-to-modulator ratios, the modulation index rising within each.
    const double at = w.t() * 3.999;
    const double ratio = 1.0 + std::floor (at);
    const double index = 0.2 + 4.5 * frac (at);
    return sampled ([&] (double p) { return std::sin (twoPi * p + index * std::sin (twoPi * ratio * p)); });
}

inline Cycle phaseDistortion (Place w)
{
    // A cosine whose phase is bent further and further towards a sawtooth.
    const double d = mix (0.5, 0.04, w.t());
    return sampled ([&] (double p) {
        const double bent = p < d ? 0.5 * p / d : 0.5 + 0.5 * (p - d) / (1.0 - d);
        return -std::cos (twoPi * bent);
    });
}

inline Cycle distorted (Place w)
{
    // Overdriven, then clipped hard, then folded.
    const double t = w.t();
    const double drive = 1.0 + t * 10.0;
    return sampled ([&] (double p) {
        const double dry = std::sin (twoPi * p) + 0.35 * saw (p);
        const double driven = std::tanh (drive * dry);
        return t < 0.7 ? driven : std::sin (pi * 0.5 * (1.0 + 6.0 * (t - 0.7)) * driven);
    });
}

inline Cycle plucked (Place w, double pluckPoint, double tiltFrom, double decay, std::uint32_t seed)
{
    // A plucked string: the pluck point notches the spectrum, and the highs die away along the
    // table as they do in the sound.
    constexpr int count = 28;
    const auto phases = randomPhases (seed, count, 0.25);
    std::vector<double> amps ((size_t) count);
    for (int k = 1; k <= count; ++k)
        amps[(size_t) k - 1] = std::abs (std::sin (pi * k * pluckPoint)) / std::pow ((double) k, tiltFrom) * std::exp (-(k - 1) * decay * w.t());
    return additive (amps, phases);
}

inline Cycle bowed (Place w, double formantFrom, double formantTo, std::uint32_t seed)
{
    // A bowed string: a sawtooth-like spectrum through a body resonance that moves.
    const double f = mix (formantFrom, formantTo, w.t());
    return additive (formantSpectrum (24, 1.0, { { f, 1.5, 3.0 }, { 2.5 * f, 2.5, 1.5 } }), randomPhases (seed, 24, 0.3));
}

inline Cycle reed (Place w, double oddOnly, double formantFrom, double formantTo, std::uint32_t seed)
{
    // A reed: odd harmonics to taste and a resonance that opens up.
    const double f = mix (formantFrom, formantTo, w.t());
    auto amps = formantSpectrum (20, 1.2, { { f, 1.2, 5.0 } });
    for (size_t k = 1; k < amps.size(); k += 2)
        amps[k] *= 1.0 - oddOnly;
    return additive (amps, randomPhases (seed, 20, 0.2));
}

inline Cycle flute (Place w)
{
    // Nearly a sine, with a little breath of second and third harmonic growing in.
    return additive ({ 1.0, 0.08 + 0.3 * w.t(), 0.05 + 0.15 * w.t(), 0.04 * w.t() }, { 0.0, 0.6, 1.1, 0.3 });
}

inline Cycle theremin (Place w)
{
    return additive ({ 1.0, 0.25 * w.t(), 0.12 * w.t() * w.t() }, { 0.0, 0.4, 1.0 });
}

inline Cycle humanVoice (Place w)
{
    // Vowels a, e, i, o, u and back to a, as two formants at harmonic numbers of a 150 Hz voice.
    static constexpr double vowels[][2] = { { 5.3, 8.0 }, { 2.7, 13.3 }, { 2.0, 15.3 }, { 3.0, 5.3 }, { 2.2, 4.7 }, { 5.3, 8.0 } };
    const double at = w.t() * 4.999;
    const auto v = (size_t) at;
    const double f = at - (double) v;
    const double f1 = mix (vowels[v][0], vowels[v + 1][0], f), f2 = mix (vowels[v][1], vowels[v + 1][1], f);
    return additive (formantSpectrum (20, 1.3, { { f1, 0.9, 8.0 }, { f2, 1.2, 5.0 } }));
}

inline Cycle organ (Place w, double speed)
{
    // Drawbars at harmonics 1, 2, 3, 4, 6 and 8 pulled in and out across the table.
    static constexpr int bars[] = { 1, 2, 3, 4, 6, 8 };
    std::vector<double> amps (8, 0.0);
    for (int d = 0; d < 6; ++d)
        amps[(size_t) bars[d] - 1] = 0.5 + 0.5 * std::sin (twoPi * speed * w.t() * (0.5 + 0.37 * d) + d * 1.3);
    amps[0] = std::max (amps[0], 0.35);
    return additive (amps);
}

inline Cycle birds (Place w)
{
    // Chirps: the frequency sweeps up within the cycle, faster wave by wave.
    const double sweep = 1.0 + w.position * 1.2;
    return sampled ([&] (double p) { return std::sin (twoPi * (p + sweep * p * p)) * std::sin (pi * p); });
}

inline Cycle granular (Place w)
{
    // Three grains, a new handful every wave: a noise-like texture.
    Random random (9000u + (std::uint32_t) w.position);
    struct Grain
    {
        double centre, width, cycles, gain;
    };
    std::vector<Grain> grains;
    for (int g = 0; g < 3; ++g)
        grains.push_back ({ random.unit(), 0.15 + 0.3 * random.unit(), 2.0 + 10.0 * random.unit(), 0.4 + 0.6 * random.unit() });
    return sampled ([&] (double p) {
        double v = 0.0;
        for (const auto& g : grains)
        {
            const double x = (p - g.centre) / g.width;
            if (std::abs (x) < 0.5)
                v += g.gain * 0.5 * (1.0 + std::cos (twoPi * x)) * std::sin (twoPi * g.cycles * (p - g.centre));
        }
        return v;
    });
}

inline Cycle snippets (Place w)
{
    // Four pieces of different waves spliced into one cycle.
    Random random (4000u + (std::uint32_t) w.position);
    int kinds[4];
    double freqs[4];
    for (int s = 0; s < 4; ++s)
    {
        kinds[s] = (int) (random.unit() * 4.0);
        freqs[s] = 1.0 + std::floor (random.unit() * 4.0);
    }
    return sampled ([&] (double p) {
        const int s = std::min (3, (int) (p * 4.0));
        const double q = p * freqs[s];
        switch (kinds[s])
        {
            case 0: return std::sin (twoPi * q);
            case 1: return saw (q);
            case 2: return pulse (q, 0.5);
            default: return triangle (q);
        }
    });
}

inline Cycle bitReducedLoFi (Place w)
{
    // A sine-and-saw blend losing amplitude steps and sample rate, then collapsing into noise.
    const double t = w.t();
    const double sawShare = mix (0.15, 0.6, t);
    const int levels = std::max (2, (int) std::lround (32.0 * std::pow (1.0 / 16.0, std::min (1.0, t / 0.75))));
    const double hold = 1.0 + t * 15.0; // samples of the drawn cycle per held sample
    auto c = sampled ([&] (double p) {
        const double held = std::floor (p * samplesPerCycle / hold) * hold / samplesPerCycle;
        return quantise ((1.0 - sawShare) * std::sin (twoPi * held) + sawShare * saw (held), levels);
    });
    if (t > 0.5)
    {
        const auto noise = chipNoise ((std::uint32_t) w.position, 24, levels);
        const double amount = std::pow ((t - 0.5) / 0.5, 2.0);
        for (size_t i = 0; i < c.size(); ++i)
            c[i] = mix (c[i], noise[i], amount);
    }
    return c;
}

/** Chip sounds: duty-cycle pulses with coarse volume steps, stepped triangles, then noise. */
inline Cycle chip (Place w, std::uint32_t seed)
{
    const double t = w.t();
    if (t < 0.4)
    {
        // The four duty cycles, each with a second channel an octave up drifting against it.
        static constexpr double duties[] = { 0.125, 0.25, 0.5, 0.75 };
        const double at = t / 0.4 * 3.999;
        const double duty = duties[(int) at];
        const double drift = frac (at);
        return sampled ([&] (double p) { return quantise (0.6 * pulse (p, duty) + 0.4 * pulse (2.0 * p + drift, 0.5), 16); });
    }
    if (t < 0.65)
    {
        // A stepped triangle, coarser and leaning further wave by wave.
        const double u = (t - 0.4) / 0.25;
        const int steps = 32 - (int) (u * 24.0);
        const double skew = mix (0.5, 0.85, u);
        return sampled ([&] (double p) { return quantise (skewedTriangle (std::floor (p * steps) / steps, skew), 16); });
    }
    const int steps = 8 + (int) ((t - 0.65) / 0.35 * 56.0);
    return chipNoise (seed + (std::uint32_t) w.position, steps, 16);
}

inline Cycle videoGameNoise (Place w)
{
    return chipNoise (777u + 13u * (std::uint32_t) w.position, 16 + 4 * w.position, 8);
}

/** A "construct set": synthetic tables built from a handful of recipes, each set its own mix. */
inline Cycle constructSet (Place w, int set)
{
    const auto seed = (std::uint32_t) set;
    const double t = w.t();
    switch (set % 5)
    {
        case 0: // random spectra, morphing from one to the next
        {
            std::vector<Cycle> keys;
            for (std::uint32_t k = 0; k < 5; ++k)
                keys.push_back (randomCurve (seed * 101u + k, 16, 0.6 + 0.1 * (set % 3)));
            return throughKeyframes (keys, t);
        }
        case 1: // frequency modulation at the set's ratio, index sweeping up
        {
            const double ratio = 1.0 + (set % 4);
            return sampled ([&] (double p) { return std::sin (twoPi * p + 5.0 * t * std::sin (twoPi * ratio * p)); });
        }
        case 2: // synced pulse
        {
            const double ratio = 1.0 + t * (2.0 + set % 3);
            const double width = mix (0.5, 0.2, t);
            return sampled ([&] (double p) { return pulse (p * ratio, width) * (1.0 - p * 0.5); });
        }
        case 3: // a resonance sweeping up the harmonics
        {
            const double f = mix (2.0, 18.0, t);
            return additive (formantSpectrum (24, 1.5, { { f, 1.0 + 0.3 * (set % 3), 12.0 } }), randomPhases (seed, 24, 0.5));
        }
        default: // a sine with a harmonic, folded further and further
        {
            const double h = 2.0 + (set % 4);
            const double g = 1.0 + 6.0 * t;
            return sampled ([&] (double p) { return std::sin (g * (std::sin (twoPi * p) + 0.4 * std::sin (twoPi * h * p))); });
        }
    }
}

/** The waveform of wave `w` of the table called `name`, before scaling. */
inline Cycle waveOf (const std::string& name, Place w, int tableNumber)
{
    const auto seed = (std::uint32_t) tableNumber * 97u;
    const auto is = [&name] (const char* n) { return name == n; };

    if (name.rfind ("Construct set ", 0) == 0)
        return constructSet (w, std::atoi (name.c_str() + std::strlen ("Construct set ")));
    if (is ("Sine")) return sineFamily (w);
    if (is ("Sine harmonics")) return sineHarmonics (w);
    if (is ("Overtone")) return overtone (w);
    if (is ("Sawtooth")) return sawtooth (w);
    if (is ("Bright sawtooth")) return brightSawtooth (w);
    if (is ("Gapped saw")) return gappedSaw (w);
    if (is ("Round saw sym")) return roundSawSymmetric (w);
    if (is ("Square")) return squareFamily (w);
    if (is ("Round squares")) return roundSquares (w);
    if (is ("Round sq sym")) return roundSquareSymmetric (w);
    if (is ("Round sq asym")) return roundSquareAsymmetric (w);
    if (is ("Triangle")) return triangleFamily (w);
    if (is ("Saw reduced")) return sawReduced (w);
    if (is ("Square reduced")) return squareReduced (w);
    if (is ("Sine reduced")) return sineReduced (w);
    if (is ("Triangle reduced")) return triangleReduced (w);
    if (is ("Symmetric")) return symmetric (w);
    if (is ("Linear waves")) return linearWaves (w);
    if (is ("Raw waves")) return rawWaves (w);
    if (is ("Blended waves")) return blendedWaves (w);
    if (is ("Hand drawn")) return handDrawn (w, seed);
    if (is ("FM synth")) return fmSynth (w);
    if (is ("C604")) return phaseDistortion (w);
    if (is ("Distorted")) return distorted (w);
    if (is ("Acoustic gtr")) return plucked (w, 0.18, 0.9, 0.35, seed);
    if (is ("Electric gtr")) return plucked (w, 0.12, 0.7, 0.25, seed);
    if (is ("Electric bass")) return plucked (w, 0.22, 1.3, 0.5, seed);
    if (is ("Double bass")) return plucked (w, 0.27, 1.5, 0.6, seed);
    if (is ("Piano")) return plucked (w, 0.14, 1.1, 0.3, seed);
    if (is ("Electric Piano")) return plucked (w, 0.33, 1.8, 0.8, seed);
    if (is ("Clavinet")) return plucked (w, 0.08, 0.6, 0.15, seed);
    if (is ("Pluck algo")) return plucked (w, 0.5, 0.8, 0.9, seed);
    if (is ("Cello")) return bowed (w, 3.0, 6.0, seed);
    if (is ("Violin")) return bowed (w, 5.0, 9.0, seed);
    if (is ("Cheezy strings")) return bowed (w, 2.0, 4.0, seed);
    if (is ("Clarinet")) return reed (w, 0.9, 3.0, 7.0, seed);
    if (is ("Oboe")) return reed (w, 0.2, 4.0, 8.0, seed);
    if (is ("Alto saxophone")) return reed (w, 0.4, 2.5, 9.0, seed);
    if (is ("Flute")) return flute (w);
    if (is ("Theremin") || is ("Tannernin")) return theremin (w);
    if (is ("Human voice")) return humanVoice (w);
    if (is ("Electric org I")) return organ (w, 6.0);
    if (is ("Electric org II")) return organ (w, 1.5);
    if (is ("Birds")) return birds (w);
    if (is ("Granular")) return granular (w);
    if (is ("Snippets")) return snippets (w);
    if (is ("Bit reduced lo-fi")) return bitReducedLoFi (w);
    if (is ("Oscchip lo-fi I") || is ("Video game I")) return chip (w, seed);
    if (is ("Oscchip lo-fi II")) return chip (Place { w.position + (int) (w.size * 0.6), (int) (w.size * 1.6) }, seed);
    if (is ("Video game II")) return videoGameNoise (w);

    // A table this list does not know yet: a morph between smooth random curves.
    return handDrawn (w, seed);
}

/** Scales a cycle to fill -1..+1 (a scope that fits the trace to its screen); a flat cycle
    stays at 0. */
inline Cycle fitted (Cycle c)
{
    const auto [lo, hi] = std::minmax_element (c.begin(), c.end());
    const double low = *lo, high = *hi;
    const double half = 0.5 * (high - low);
    for (auto& v : c)
        v = half > 1e-9 ? (v - 0.5 * (high + low)) / half : 0.0;
    return c;
}
} // namespace wave_shapes
