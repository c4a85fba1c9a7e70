/*
 * Builds sound effects and two looping music tracks as mono float samples from oscillators, bells
 * and filtered noise, and writes samples out as MP3. synthesise() finds a name in a table and runs
 * its builder. An effect builder sizes a buffer, mixes layers into it through the add helpers or
 * its own sample loop, and calls finish() last, because that step sets the level from the complete
 * mix. music() instead writes notes into a circular Track, so tails wrap to the start, and does
 * its own levelling. Random streams come from fixed seeds, so a change to one seed alters only the
 * layers drawn from it.
 */
#include "sound.h"

#include "app/asset_manifest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <lame/lame.h>

namespace artgen {

namespace {

// Held as a double so that i / SR, used all over to turn a sample index into seconds, divides in
// floating point.
constexpr double SR = hl::kSampleRate;
// Phases here are counted in cycles, not radians, so a sine takes TAU * phase while square, tri
// and saw take the phase as it is.
constexpr double TAU = 2 * M_PI;

using Buf = std::vector<float>;

// Xorshift white noise. Each layer that needs randomness makes its own generator, so adding a draw
// in one layer does not shift the values another layer sees.
struct Noise {
    uint32_t s;
    // Zero is the one state the shifts can never leave. Seed 0 would multiply to 0, and the + 1
    // starts it at 1 instead. The large odd multiplier spreads neighbouring seeds such as 20, 21,
    // 22 far apart.
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 1) {}
    // Scales the 32-bit state to the range -1 to 1. Callers that want 0 to 1 use next() * 0.5 +
    // 0.5.
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967295.0) * 2 - 1;
    }
};

// Biquad band-pass / low-pass / high-pass (RBJ cookbook).
struct Biquad {
    // With these defaults the filter passes its input through unchanged until set() is called. The
    // x and y fields hold the last two inputs and outputs.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Changes only the coefficients and keeps the history, so a caller can move the cutoff while
    // the filter runs without a click. Sweeps call it every 32 samples, including sample 0, which
    // saves a sine and cosine per sample.
    void set(int kind, double f, double q) {
        // Keeps the corner above zero and below half the sample rate, where the formulas would
        // break down, so a sweep may overshoot either end.
        f = std::clamp(f, 20.0, SR * 0.45);
        double w = TAU * f / SR, cw = std::cos(w), sw = std::sin(w), alpha = sw / (2 * q);
        double a0;
        if (kind == 0) { // low-pass
            // The three b values sum to 2 * (1 - cw), as do a0, a1 and a2 before scaling, so a
            // steady level passes at gain 1.
            b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        } else if (kind == 1) { // band-pass (0 dB peak)
            b0 = alpha, b1 = 0, b2 = -alpha;
        } else { // high-pass
            // Here the b values sum to zero, so a steady level is removed.
            b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        }
        // run() has no a0 term, so it is divided out of all the other coefficients here.
        a0 = 1 + alpha;
        a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
        b0 /= a0, b1 /= a0, b2 /= a0;
    }
    double run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must move first: storing x in x1 before copying x1 to x2 would lose a
        // sample of history.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// Rounds to the nearest sample. Sizes and start positions both go through here, so equal times
// land on equal indices.
int samplesFor(double seconds) {
    return static_cast<int>(std::lround(seconds * SR));
}

// Attack/decay envelope: linear rise over a, exponential fall with time constant d.
double envAD(double t, double a, double d) {
    // The two pieces meet at 1 when t equals a. An attack of 0 never reaches the division, since t
    // < 0 and t < a are then both false for valid t.
    if (t < 0) return 0;
    if (t < a) return t / a;
    return std::exp(-(t - a) / d);
}

// A pulse wave without DC, whatever its duty.
double square(double phase, double duty = 0.5) {
    // The second term is the wave's mean. At duty 0.25 that is -0.5, so the levels become 1.5 and
    // -0.5, and 0.25 * 1.5 - 0.75 * 0.5 gives 0. Narrow pulses therefore peak above 1, which
    // matters when balancing amplitudes.
    return (std::fmod(phase, 1.0) < duty ? 1.0 : -1.0) - (2 * duty - 1);
}
double tri(double phase) {
    // Runs from -1 at phase 0 up to 1 at half a cycle and back. The phase must not be negative, as
    // fmod would keep the sign and the result would leave that range.
    double p = std::fmod(phase, 1.0);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}
double saw(double phase) {
    return 2 * std::fmod(phase, 1.0) - 1;
}

double midiHz(double note) {
    // Note 69 is 440 Hz and 12 semitones double the frequency, so note 81 gives 880 Hz. Fractions
    // of a semitone work too.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Adds a bell-like tone (inharmonic partials) at time t0.
void addBell(Buf& b, double t0, double f, double amp, double decay, double bright = 1.0) {
    // Each pair is a frequency ratio and a level. The ratios 2.76 and 5.4 are not whole multiples
    // of the fundamental, which gives the metallic colour.
    const double partials[][2] = {{1, 1}, {2.0, 0.45}, {2.76, 0.3}, {5.4, 0.12}};
    // After five time constants the fundamental is down to exp(-5), about 0.7 percent, so stopping
    // there is not heard as a cut.
    int start = samplesFor(t0), n = samplesFor(decay * 5);
    for (int i = 0; i < n && start + i < static_cast<int>(b.size()); ++i) {
        double t = i / SR, v = 0;
        // Higher partials die sooner, by the square root of their ratio. A bright value below 1
        // dulls them while the fundamental keeps its level: at 0.6 the 5.4 partial is scaled by
        // 0.6 to the power 4.4, about 0.11.
        for (auto& p : partials)
            v += p[1] * std::pow(bright, p[0] - 1) * std::sin(TAU * f * p[0] * t) *
                 std::exp(-t / (decay / std::sqrt(p[0])));
        // The 2 ms ramp avoids a click at the strike.
        b[start + i] += static_cast<float>(amp * v * std::min(1.0, t / 0.002));
    }
}

// Adds a plain tone with a waveform function over [t0, t0 + dur] with attack/decay.
void addTone(Buf& b, double t0, double dur, double f0, double f1, double amp, int wave, double attack = 0.005,
             double release = 0.03) {
    int start = samplesFor(t0), n = samplesFor(dur);
    double phase = 0;
    for (int i = 0; i < n && start + i < static_cast<int>(b.size()); ++i) {
        double t = i / SR, f = f0 + (f1 - f0) * (t / dur);
        // The phase is summed step by step because the frequency moves. Computing f * t directly
        // would make the glide overshoot its target pitch.
        phase += f / SR;
        double v = wave == 0   ? std::sin(TAU * phase)
                   : wave == 1 ? square(phase, 0.5)
                   : wave == 2 ? tri(phase)
                   : wave == 3 ? square(phase, 0.25)
                               : saw(phase);
        // Attack and release are multiplied, so they may overlap in a short note. With dur 0.05
        // and release 0.04 the fall already begins 10 ms in.
        double e = std::min(1.0, t / attack) * std::min(1.0, (dur - t) / release);
        b[start + i] += static_cast<float>(amp * v * e);
    }
}

// Soft attack and tail, then peak normalisation to about -3 dBFS. One-shot effects are also
// smoothed above 12 kHz and DC-blocked first, so the encoder's filter adds no overshoot; loops
// skip that, as a filter's state would leave a seam at the loop point.
void finish(Buf& b, double fadeIn = 0.003, double fadeOut = 0.02, double peak = 0.72, bool smooth = true) {
    int fi = samplesFor(fadeIn), fo = samplesFor(fadeOut), n = static_cast<int>(b.size());
    if (!smooth && n > 0) { // a loop keeps its seam: take out only the mean
        double mean = 0;
        for (float v : b)
            mean += v;
        mean /= n;
        for (float& v : b)
            v = static_cast<float>(v - mean);
    }
    if (smooth) {
        Biquad lp;
        lp.set(0, 12000, 0.7);
        double prevIn = 0, prevOut = 0;
        // Pole of a one-pole DC blocker with its corner near 15 Hz. For a constant input the
        // difference term below is zero and the output shrinks by this factor each sample.
        const double r = 1 - TAU * 15 / SR;
        for (float& v : b) {
            const double x = lp.run(v);
            prevOut = x - prevIn + r * prevOut;
            prevIn = x;
            v = static_cast<float>(prevOut);
        }
    }
    // The first sample is multiplied by 0, and the loop below does the same to the last one, so
    // the sound starts and stops at silence. A fade of 0 seconds skips its loop and with it the
    // division.
    for (int i = 0; i < fi && i < n; ++i)
        b[i] *= static_cast<float>(i / static_cast<double>(fi));
    for (int i = 0; i < fo && i < n; ++i)
        b[n - 1 - i] *= static_cast<float>(i / static_cast<double>(fo));
    // Measured after filtering and fading, as both change the peak. A buffer of pure silence is
    // left alone instead of being divided by zero.
    float m = 0;
    for (float v : b)
        m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : b)
            v = static_cast<float>(v * peak / m);
}

// A sung vowel by additive synthesis: each harmonic of the glottal tone is weighted by the vowel's
// formant resonances, so the voice stays smooth while the formants glide. `vowel(u)` gives the
// formant frequencies (Hz) at u in [0, 1] of the note; `pitch(u)` the fundamental.
struct Formants {
    // Four resonance centres in Hz, lowest first. Their widths are fixed in addSungVowel.
    double f[4];
};
void addSungVowel(Buf& b, double t0, double dur, const std::function<double(double)>& pitch,
                  const std::function<Formants(double)>& vowel, double amp, double breath, uint32_t seed,
                  double attack = 0.04, double release = 0.12) {
    // Resonance widths in Hz, matched by index to the four formants.
    const double bw[4] = {80, 100, 140, 200};
    const int start = samplesFor(t0), n = samplesFor(dur);
    const int K = 40;
    // Slot 0 is unused so that the index equals the harmonic number. The gains start at zero and
    // climb to their targets, which softens the start of the voice further.
    std::vector<double> phase(K + 1, 0.0), gain(K + 1, 0.0), target(K + 1, 0.0);
    Noise nz(seed);
    Biquad br1, br2;
    // The seed also sets where the vibrato starts, so voices sung together with neighbouring seeds
    // do not waver in step. Seed 30 starts at 0.30 of a cycle, seed 31 at 0.31.
    double vibPhase = (seed % 100) / 100.0;
    for (int i = 0; i < n && start + i < static_cast<int>(b.size()); ++i) {
        const double t = i / SR, u = t / dur;
        vibPhase += 5.2 / SR;
        // Vibrato of 1.2 percent either way at 5.2 Hz, faded in over the first 0.15 s so that the
        // note begins on its true pitch.
        const double f0 = pitch(u) * (1 + 0.012 * std::sin(TAU * vibPhase) * std::min(1.0, t / 0.15));
        // The costly formant weights are worked out only every 32 samples. The first pass falls on
        // sample 0, so the breath filters are set before they run.
        if (i % 32 == 0) {
            const Formants fm = vowel(u);
            double norm = 0;
            for (int k = 1; k <= K; ++k) {
                const double fk = k * f0;
                // Harmonics at 5500 Hz and above are dropped, which also keeps a high voice's
                // upper harmonics from folding back as false tones.
                double g = fk < 5500 ? 1.0 / k : 0.0; // source roll-off with lip radiation
                for (int j = 0; j < 4; ++j) {
                    const double F = fm.f[j];
                    // A resonance curve that is about 1 well below F and reaches F / bw at its
                    // centre. A formant at 560 Hz with a width of 80 boosts a harmonic there 7
                    // times.
                    g *= F * F /
                         std::sqrt((F * F - fk * fk) * (F * F - fk * fk) + (bw[j] * fk) * (bw[j] * fk));
                }
                target[k] = g;
                norm += g * g;
            }
            // Scaling to a root-sum-square of 1 keeps the loudness steady while formants slide
            // across harmonics. The guard below covers the case where no harmonic was under the
            // limit.
            norm = std::sqrt(norm);
            for (int k = 1; k <= K; ++k)
                target[k] /= norm > 0 ? norm : 1;
            // Breath noise goes through the same two lowest formants, so it takes on the colour of
            // the vowel.
            br1.set(1, fm.f[0], 3);
            br2.set(1, fm.f[1], 4);
        }
        double v = 0;
        for (int k = 1; k <= K; ++k) {
            // Each gain closes 1 percent of the gap per sample, a time constant of about 100
            // samples. This hides the steps between the 32-sample updates.
            gain[k] += (target[k] - gain[k]) * 0.01;
            // The phase advances even for harmonics too quiet to be added below, so one that grows
            // back joins in step with the others.
            phase[k] += k * f0 / SR;
            if (gain[k] > 1e-4) v += gain[k] * std::sin(TAU * phase[k]);
        }
        const double nzv = nz.next();
        v += breath * (br1.run(nzv) + 0.6 * br2.run(nzv));
        const double e = std::min(1.0, t / attack) * std::min(1.0, (dur - t) / release);
        b[start + i] += static_cast<float>(amp * v * std::max(0.0, e));
    }
}

// Filtered noise with a sweeping centre or cutoff from f0 to f1. The kind is the code used by
// Biquad::set. Like addBell it mixes into the buffer, stops at its end and needs t0 to be zero or
// more.
void addNoiseBurst(Buf& b, double t0, double dur, int kind, double f0, double f1, double q, double amp,
                   double attack, double decay, uint32_t seed) {
    Biquad f;
    Noise nz(seed);
    int start = samplesFor(t0), n = samplesFor(dur);
    for (int i = 0; i < n && start + i < static_cast<int>(b.size()); ++i) {
        double t = i / SR;
        if (i % 32 == 0) f.set(kind, f0 + (f1 - f0) * (t / dur), q);
        // The exponential tail never quite reaches zero, so the last 10 ms are also faded to avoid
        // a click where the burst is cut.
        double e = envAD(t, attack, decay) * std::min(1.0, (dur - t) / 0.01);
        b[start + i] += static_cast<float>(amp * f.run(nz.next()) * e);
    }
}

// A loop made seamless by cross-fading its tail into its head.
Buf loopify(Buf b, double fade) {
    int f = samplesFor(fade), n = static_cast<int>(b.size()) - f;
    Buf out(b.begin(), b.begin() + n);
    for (int i = 0; i < f; ++i) {
        double u = i / static_cast<double>(f);
        // At i = 0 only the tail counts, so the first sample out is b[n], the natural successor of
        // the last sample out, b[n - 1]. The square-root weights have squares that sum to 1, which
        // keeps noise at an even loudness through the blend.
        out[i] = static_cast<float>(out[i] * std::sqrt(u) + b[n + i] * std::sqrt(1 - u));
    }
    return out;
}

// ---- the effects -------------------------------------------------------------------------------

Buf sfxStep() {
    Buf b(samplesFor(0.07));
    // A click of band-passed noise with an 8 ms decay, joined by a short sine falling from 900 to
    // 620 Hz for body.
    addNoiseBurst(b, 0, 0.07, 1, 1800, 1400, 3, 0.9, 0.0008, 0.008, 7);
    addTone(b, 0, 0.05, 900, 620, 0.45, 0, 0.0008, 0.04);
    finish(b, 0.001, 0.01);
    return b;
}
Buf sfxStopElev() {
    Buf b(samplesFor(0.6));
    addBell(b, 0, 1318.5, 0.6, 0.18);
    // The same bell an octave lower, softer and with dulled partials, to give the ding some
    // weight.
    addBell(b, 0, 659.3, 0.25, 0.2, 0.7);
    finish(b, 0.002, 0.05);
    return b;
}
// The two variants share one loop. The modern one glides from 140 to 300 Hz on sines, the other
// from 85 to 165 Hz on saws with a duller filter.
Buf sfxElevator(bool modern) {
    Buf b(samplesFor(modern ? 0.5 : 0.45));
    Biquad lp;
    double phase = 0, phase2 = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / SR, u = t / (b.size() / SR);
        double f = modern ? 140 + 160 * u : 85 + 80 * u * u;
        phase += f / SR;
        // A shade over an octave. Against the saw's own second harmonic the gap is 0.01 * f, so at
        // 85 Hz it drifts through a slow beat of 0.85 Hz.
        phase2 += f * 2.01 / SR;
        if (i % 32 == 0) lp.set(0, modern ? 700 + 900 * u : 350 + 500 * u, 0.9);
        double v = modern ? std::sin(TAU * phase) * 0.7 + std::sin(TAU * phase2) * 0.3
                          : saw(phase) * 0.8 + saw(phase2) * 0.2;
        // Rises over 0.12 s but falls over the last quarter of the sound, so the fade-out scales
        // with the length and the rise does not.
        double e = std::min(1.0, t / 0.12) * std::min(1.0, (1 - u) / 0.25);
        b[i] = static_cast<float>(lp.run(v) * e);
    }
    if (modern) addBell(b, 0.0, 1760, 0.18, 0.08);
    finish(b, 0.01, 0.04);
    return b;
}
Buf sfxNotAllowed() {
    Buf b(samplesFor(0.34));
    for (double t0 : {0.0, 0.18}) {
        // Each buzz is built and filtered apart, so the filter starts fresh and does not run over
        // the first buzz twice. The copy below has no bounds check: the second buzz ends at 0.18 +
        // 0.13 = 0.31 s, inside the 0.34 s buffer.
        Buf tmp(samplesFor(0.13));
        addTone(tmp, 0, 0.13, 116, 110, 0.6, 1, 0.006, 0.03);
        addTone(tmp, 0, 0.13, 174, 165, 0.25, 4, 0.006, 0.03);
        Biquad lp;
        lp.set(0, 900, 0.7);
        for (size_t i = 0; i < tmp.size(); ++i)
            b[samplesFor(t0) + i] += static_cast<float>(lp.run(tmp[i]));
    }
    finish(b, 0.004, 0.02);
    return b;
}
Buf sfxBlip(double f, double dur, double rise) {
    Buf b(samplesFor(dur));
    addTone(b, 0, dur, f, f * rise, 0.5, 3, 0.002, dur * 0.6);
    addTone(b, 0, dur, f * 2, f * 2 * rise, 0.15, 0, 0.002, dur * 0.6);
    finish(b, 0.002, 0.01);
    return b;
}
Buf sfxVip() {
    Buf b(samplesFor(0.6));
    // A rising C major arpeggio, one bell every 70 ms. The last ring outlasts the buffer and is
    // closed by the fade in finish().
    const double notes[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i)
        addBell(b, i * 0.07, midiHz(notes[i]), 0.4, 0.12);
    finish(b);
    return b;
}
Buf sfxSwipe() {
    Buf b(samplesFor(0.28));
    // The band climbs from 500 to 3500 Hz while the level peaks at 0.1 s, giving a rush of air
    // that passes by.
    addNoiseBurst(b, 0, 0.28, 1, 500, 3500, 2.5, 1.0, 0.1, 0.08, 11);
    finish(b, 0.02, 0.05);
    return b;
}
Buf sfxChopper() {
    // 16 rotor thuds at 12.5 per second: a loop of exactly 1.28 s.
    Buf b(samplesFor(1.28));
    // Each thud lasts at most 75 ms of its 80 ms slot, so the last one ends at 1.275 s and nothing
    // is cut at the loop point.
    for (int k = 0; k < 16; ++k) {
        double t0 = k * 0.08;
        addNoiseBurst(b, t0, 0.075, 0, 260, 180, 0.8, 1.0, 0.004, 0.02, 20 + k);
        addTone(b, t0, 0.06, 70, 52, 0.5, 0, 0.003, 0.05);
    }
    Noise nz(5);
    Biquad hp;
    // Kind 1 is a band-pass, so this is a faint band of hiss around 2400 Hz under the rotor.
    hp.set(1, 2400, 1.5);
    for (auto& v : b)
        v += static_cast<float>(hp.run(nz.next()) * 0.05);
    // The hiss does not match at the two ends of the loop. Half a millisecond of fade brings both
    // to zero, so the repeat has no jump.
    finish(b, 0.0005, 0.0005, 0.72, false);
    return b;
}
Buf sfxAlien(bool second) {
    Buf b(samplesFor(second ? 1.0 : 1.3));
    double phase = 0, mod = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / SR, u = t / (b.size() / SR);
        // The second sound falls from 1400 to 500 Hz while jumping 200 Hz up and down nine times a
        // second. The first one swoops slowly around 500 Hz with a light 7 Hz wobble.
        double f = second ? 1400 - 900 * u + 200 * square(t * 9)
                          : 500 + 500 * std::sin(TAU * 0.8 * t) + 40 * std::sin(TAU * 7 * t);
        phase += f / SR;
        // For the second sound, 37 cycles a second times the 30 below makes an amplitude
        // modulation of 1110 Hz, fast enough to be heard as added tones and not as a tremble.
        mod += (second ? 37 : 3) / SR;
        double v = std::sin(TAU * phase) * (second ? (0.6 + 0.4 * std::sin(TAU * mod * 30)) : 1.0);
        double e = std::min(1.0, t / 0.05) * std::min(1.0, (1 - u) / 0.2);
        b[i] = static_cast<float>(v * e);
    }
    finish(b, 0.01, 0.05);
    return b;
}
Buf sfxWhistle() {
    Buf b(samplesFor(0.62));
    Noise nz(3);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / SR;
        // Two toots, the second longer; the pea rattles at about 28 Hz.
        double gate = (t < 0.16) ? 1 : (t < 0.22 ? 0 : 1);
        // Time since the current toot began. It is negative in the gap from 0.16 to 0.22 s, where
        // the zero gate keeps the result silent.
        double local = t < 0.16 ? t : t - 0.22;
        double f = 2750 + 140 * std::sin(TAU * 28 * t);
        phase += f / SR;
        double e = gate * std::min(1.0, local / 0.015) * std::min(1.0, ((t < 0.16 ? 0.16 : 0.62) - t) / 0.03);
        double v = std::sin(TAU * phase) * (0.75 + 0.25 * std::sin(TAU * 28 * t)) + nz.next() * 0.06;
        b[i] = static_cast<float>(v * std::max(0.0, e));
    }
    finish(b);
    return b;
}
Buf sfxEarn() {
    Buf b(samplesFor(0.42));
    addTone(b, 0, 0.08, midiHz(83), midiHz(83), 0.35, 3, 0.002, 0.01);
    // Starts 5 ms before the first note ends, so the jump up a fourth has no hole in it. The bell
    // doubles this note only.
    addTone(b, 0.075, 0.33, midiHz(88), midiHz(88), 0.35, 3, 0.002, 0.3);
    addBell(b, 0.075, midiHz(88), 0.3, 0.1);
    finish(b);
    return b;
}
Buf sfxEndDay() {
    Buf b(samplesFor(1.1));
    const double notes[] = {79, 76, 72, 84};
    const double at[] = {0, 0.14, 0.28, 0.46};
    for (int i = 0; i < 4; ++i) {
        // The last of the four notes is held for 0.6 s with a long release, and ends at 1.06 s,
        // just inside the buffer.
        addTone(b, at[i], i == 3 ? 0.6 : 0.16, midiHz(notes[i]), midiHz(notes[i]), 0.3, 3, 0.004,
                i == 3 ? 0.5 : 0.06);
        addBell(b, at[i], midiHz(notes[i]), 0.25, 0.12);
    }
    finish(b);
    return b;
}
Buf sfxRain() {
    // A quarter of a second longer than the final loop: loopify() folds that much of the tail into
    // the head and leaves 2.0 s.
    Buf b(samplesFor(2.25));
    Noise nz(9);
    Biquad lp, hp;
    lp.set(0, 3200, 0.7);
    hp.set(2, 300, 0.7);
    for (auto& v : b)
        v = static_cast<float>(hp.run(lp.run(nz.next())) * 0.5);
    Noise drops(13);
    for (int k = 0; k < 60; ++k) {
        // Drops start no later than 2.15 s and last 0.03 s, so none is cut before the cross-fade.
        // Those in the final quarter second end up in the head of the loop.
        double t0 = (drops.next() * 0.5 + 0.5) * 2.15;
        addNoiseBurst(b, t0, 0.03, 1, 4000 + 2000 * drops.next(), 3000, 4, 0.5, 0.001, 0.006, 100 + k);
    }
    b = loopify(b, 0.25);
    // No fades here, since they would put a dip at the seam that loopify() has just closed.
    finish(b, 0, 0, 0.72, false);
    return b;
}
Buf sfxYay() {
    // A little crowd shouting "yay!": voices of different ages, each gliding from "ee" through "eh"
    // to "ih" with a rise and fall of pitch, slightly out of step, over a soft wash of breath.
    Buf b(samplesFor(0.9));
    Noise nz(21);
    for (int v = 0; v < 8; ++v) {
        const double t0 = 0.01 + 0.06 * (nz.next() * 0.5 + 0.5);
        // Of the eight voices, 0, 3 and 6 are children, 1, 5 and 7 take the middle range, and 2
        // and 4 the low one. The child test comes first, so voice 3 counts as a child although it
        // is odd.
        const bool child = v % 3 == 0;
        const double base = child   ? 330 + 60 * nz.next()
                            : v % 2 ? 230 + 30 * nz.next()
                                    : 150 + 20 * nz.next();
        const double scale = child ? 1.18 : v % 2 ? 1.08 : 1.0; // smaller voices, higher formants
        const double dur = 0.55 + 0.12 * (nz.next() * 0.5 + 0.5);
        auto pitch = [base](double u) {
            // Pitch peaks at 1.35 times the base about 38 percent into the note, is back at the
            // base by 77 percent and stays there.
            return base * (1.0 + 0.35 * std::sin(M_PI * std::min(1.0, u * 1.3)));
        };
        auto vowel = [scale](double u) {
            // The first blend is finished at 0.18 of the note and the second runs from 0.45 to
            // 0.85, so "eh" is held between them. Before scaling, the first formant goes 290, 560,
            // then 420 Hz.
            const double a = std::min(1.0, u / 0.18), c = std::clamp((u - 0.45) / 0.4, 0.0, 1.0);
            Formants f;
            const double ee[4] = {290, 2250, 2900, 3600}, eh[4] = {560, 1850, 2550, 3500},
                         ih[4] = {420, 2050, 2650, 3500};
            for (int j = 0; j < 4; ++j) {
                const double x = ee[j] + (eh[j] - ee[j]) * a;
                f.f[j] = (x + (ih[j] - x) * c) * scale;
            }
            return f;
        };
        addSungVowel(b, t0, dur, pitch, vowel, 0.3, 0.015, 30 + v, 0.03, 0.2);
    }
    // A few claps underneath.
    for (int k = 0; k < 10; ++k)
        addNoiseBurst(b, 0.05 + k * 0.07 + 0.02 * nz.next(), 0.05, 1, 1400 + 300 * nz.next(), 1200, 1.2, 0.12,
                      0.001, 0.012, 300 + k);
    finish(b, 0.01, 0.1);
    return b;
}
Buf sfxRoar() {
    Buf b(samplesFor(1.25));
    Noise nz(4);
    Biquad lp, bp;
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / SR, u = t / 1.25;
        // Fresh noise on the frequency at each sample roughens the tone, on top of a slow rise
        // from 62 to 87 Hz and back.
        double f = 62 + 25 * std::sin(M_PI * u) + 6 * nz.next();
        phase += f / SR;
        if (i % 32 == 0) {
            // The filter opens from 500 to 1400 Hz in the middle and closes again, like a mouth.
            lp.set(0, 500 + 900 * std::sin(M_PI * u), 1.2);
            bp.set(1, 700, 2);
        }
        double v = lp.run(saw(phase) + 0.5 * nz.next()) + 0.3 * bp.run(nz.next());
        double e = std::min(1.0, t / 0.12) * std::min(1.0, (1.25 - t) / 0.4);
        // The soft clip adds growl and bounds the wave to 1. It comes before the envelope, so the
        // sound fades smoothly with the same roughness at every level.
        b[i] = static_cast<float>(std::tanh(v * 2.5) * e);
    }
    finish(b, 0.02, 0.1);
    return b;
}
Buf sfxAlarm() {
    Buf b(samplesFor(1.3));
    for (double t0 : {0.0, 0.7}) {
        // A hammer striking two bells about 22 times a second.
        for (int k = 0; k < 12; ++k) {
            // Twelve strikes 45 ms apart fill about half a second, and the second ring starts at
            // 0.7 s, leaving a pause. Alternate strikes use 2200 and 2350 Hz.
            addBell(b, t0 + k * 0.045, k % 2 ? 2350 : 2200, 0.3, 0.05, 0.8);
        }
    }
    finish(b, 0.002, 0.1);
    return b;
}
Buf sfxFanfare() {
    Buf b(samplesFor(1.1));
    // Three quick notes climb the chord, which then sounds in full at 0.32 s with the octave added
    // on top.
    const double notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        addTone(b, i * 0.1, 0.1, midiHz(notes[i]), midiHz(notes[i]), 0.3, 3, 0.004, 0.03);
    for (double n : {72.0, 76.0, 79.0, 84.0})
        addTone(b, 0.32, 0.75, midiHz(n), midiHz(n), 0.18, 3, 0.01, 0.4);
    addBell(b, 0.32, midiHz(96), 0.2, 0.15);
    finish(b);
    return b;
}
// One shake of sleigh bells: five tiny bells 6 ms apart at random pitches between 5200 and 7800
// Hz, plus a puff of high noise. A different seed gives a different shake.
void addJingle(Buf& b, double t0, double amp, uint32_t seed) {
    Noise nz(seed);
    for (int k = 0; k < 5; ++k) {
        double f = 5200 + 2600 * (nz.next() * 0.5 + 0.5);
        addBell(b, t0 + k * 0.006, f, amp * 0.5, 0.025, 0.6);
    }
    // The seed is offset so that the noise does not repeat the stream that picked the bell
    // pitches.
    addNoiseBurst(b, t0, 0.05, 2, 7000, 7000, 0.7, amp * 0.4, 0.001, 0.015, seed + 7);
}
Buf sfxSanta() {
    // "Ho, ho, ho!": a deep, round voice, each "ho" breathed in with an h, the last one longest,
    // with sleigh bells behind.
    Buf b(samplesFor(1.5));
    const double at[] = {0.0, 0.34, 0.68}, len[] = {0.26, 0.26, 0.62}, p0[] = {128, 120, 124};
    for (int k = 0; k < 3; ++k) {
        addNoiseBurst(b, at[k], 0.07, 1, 700, 900, 1.0, 0.35, 0.01, 0.04, 90 + k); // the h
        // The fraction of the starting pitch reached at the end of each "ho". The last one sinks
        // furthest, from 124 to about 97 Hz.
        const double start = p0[k], last = k == 2 ? 0.78 : 0.9;
        auto pitch = [start, last](double u) { return start * (1.0 - (1.0 - last) * u); };
        auto vowel = [](double u) {
            // "oh" closing towards "oo".
            const double oh[4] = {480, 820, 2500, 3300}, oo[4] = {360, 700, 2400, 3200};
            Formants f;
            for (int j = 0; j < 4; ++j)
                f.f[j] = oh[j] + (oo[j] - oh[j]) * u * u;
            return f;
        };
        // Starts 40 ms after the h, whose noise lasts 70 ms, so breath and voice overlap and run
        // together.
        addSungVowel(b, at[k] + 0.04, len[k], pitch, vowel, 0.75, 0.01, 40 + k, 0.03, k == 2 ? 0.3 : 0.08);
    }
    for (int k = 0; k < 11; ++k)
        addJingle(b, 0.05 + k * 0.13, 0.12, 50 + k);
    finish(b, 0.01, 0.1);
    return b;
}
Buf sfxRobot() {
    Buf b(samplesFor(0.62));
    const double notes[] = {81, 74, 86, 79, 90, 77};
    for (int i = 0; i < 6; ++i) {
        // Notes come every 0.1 s but last 0.085 s, leaving short gaps that keep them clipped and
        // mechanical.
        int start = samplesFor(i * 0.1), n = samplesFor(0.085);
        double f = midiHz(notes[i]);
        for (int j = 0; j < n && start + j < static_cast<int>(b.size()); ++j) {
            double t = j / SR;
            // Multiplying by a 53 Hz sine replaces each harmonic with a pair 53 Hz above and below
            // it, which gives the metallic voice.
            double v = square(f * t, 0.5) * std::sin(TAU * 53 * t);
            b[start + j] +=
                static_cast<float>(0.4 * v * std::min(1.0, t / 0.003) * std::min(1.0, (0.085 - t) / 0.01));
        }
    }
    finish(b);
    return b;
}
Buf sfxHallow() {
    Buf b(samplesFor(1.4));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / SR, u = t / 1.4;
        // A power of 0.5 falls exactly one octave, 880 to 440 Hz, at an even musical rate. A
        // straight line in Hz would seem to drop faster towards the end.
        double f = 880 * std::pow(0.5, u) * (1 + 0.02 * std::sin(TAU * 6 * t));
        phase += f / SR;
        double e = std::min(1.0, t / 0.1) * std::min(1.0, (1.4 - t) / 0.35);
        b[i] = static_cast<float>(std::sin(TAU * phase) * 0.5 * e * (0.7 + 0.3 * std::sin(TAU * 4 * t)));
    }
    // Three triangle tones spaced three semitones apart, a diminished chord, form an uneasy bed.
    for (double n : {45.0, 48.0, 51.0})
        addTone(b, 0, 1.4, midiHz(n), midiHz(n), 0.12, 2, 0.2, 0.4);
    finish(b, 0.02, 0.1);
    return b;
}
Buf sfxSleigh() {
    Buf b(samplesFor(1.3));
    for (int k = 0; k < 16; ++k) {
        // Odd shakes come 10 ms late, so the rhythm has a slight lilt. One in four is louder, to
        // mark the beat.
        double t0 = k * 0.075 + (k % 2 ? 0.01 : 0);
        addJingle(b, t0, k % 4 == 0 ? 0.5 : 0.3, 200 + k);
    }
    finish(b, 0.002, 0.1);
    return b;
}
Buf sfxThunder() {
    Buf b(samplesFor(1.9));
    // The crack: a short high-passed burst. The rumble below is added to it with +=, so the two
    // overlap.
    addNoiseBurst(b, 0, 0.25, 2, 1500, 800, 0.7, 0.7, 0.002, 0.06, 61);
    Noise nz(62);
    Biquad lp, lp2;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / SR;
        if (i % 32 == 0) {
            lp.set(0, 220 + 120 * std::sin(TAU * 1.3 * t), 0.8);
            lp2.set(0, 180, 0.7);
        }
        double e = envAD(t, 0.08, 0.55) * (0.7 + 0.3 * std::sin(TAU * 3.1 * t));
        // Two low-passes in a row remove the hiss more steeply than one would. The factor 3 makes
        // up part of the level they take away.
        b[i] += static_cast<float>(lp2.run(lp.run(nz.next())) * 3.0 * e);
    }
    // Squeeze the rumble up towards the crack, so the whole clap carries.
    float m = 0;
    for (float v : b)
        m = std::max(m, std::fabs(v));
    // Dividing by the peak first makes the amount of squeeze independent of the mix level. A
    // sample at 0.2 of the peak becomes tanh(0.6), about 0.54, while the peak itself stays just
    // under 1.
    for (float& v : b)
        v = static_cast<float>(std::tanh(3.0 * v / m));
    finish(b, 0.003, 0.2);
    return b;
}

// ---- the music -----------------------------------------------------------------------------------

// A small sequencer: notes are written into a circular buffer, so tails wrap to the start and
// the track loops without a seam.
struct Track {
    // Its size is the loop length. It must be set before any add(), which takes the index modulo
    // that size, and the tempo must be known before the size can be worked out.
    Buf buf;
    double bpm;
    double swing; // 0 straight; 0.33 a light swing of the off-beat eighths
    int length() const { return static_cast<int>(buf.size()); }
    double beatSec() const { return 60.0 / bpm; }
    // Time of a position in beats, with swing applied to off-beat eighths.
    double at(double beat) const {
        double whole = std::floor(beat), frac = beat - whole;
        // Only positions exactly on the half beat move; whole beats stay put. With swing 0.34 the
        // off-beat goes from 0.5 to 0.67 of the beat.
        if (std::fabs(frac - 0.5) < 1e-6) frac = 0.5 + swing * 0.5;
        return (whole + frac) * beatSec();
    }
    void add(int i, double v) {
        int n = length();
        // The second modulo also brings a negative index into range, since % keeps the sign of i
        // in C++.
        buf[((i % n) + n) % n] += static_cast<float>(v);
    }
};

void noteEP(Track& tr, double t0, double dur, double note, double amp) {
    // Electric-piano-ish: a sine with a decaying bright FM partial.
    double f = midiHz(note);
    // The extra 0.4 s holds the release: the fast fall after dur brings the note below half a
    // percent by its end.
    int start = samplesFor(t0), n = samplesFor(dur + 0.4);
    for (int i = 0; i < n; ++i) {
        double t = i / SR;
        // The modulation depth starts at 1.6 and dies quickly, so the note is bright when struck
        // and settles into a plain sine.
        double mod = std::exp(-t * 9) * 1.6;
        double v = std::sin(TAU * f * t + mod * std::sin(TAU * f * t));
        double e =
            std::min(1.0, t / 0.004) * std::exp(-t * 2.2) * (t < dur ? 1.0 : std::exp(-(t - dur) * 14));
        tr.add(start + i, amp * v * e);
    }
}
void notePulse(Track& tr, double t0, double dur, double note, double amp, double duty, double vibrato) {
    double f = midiHz(note), phase = 0;
    int start = samplesFor(t0), n = samplesFor(dur + 0.08);
    Biquad lp;
    lp.set(0, 4200, 0.7);
    for (int i = 0; i < n; ++i) {
        double t = i / SR;
        // Vibrato waits 0.15 s, so short notes stay straight. The value is a fraction of the
        // pitch: 0.005 is half a percent either way.
        double vib = t > 0.15 ? vibrato * std::sin(TAU * 5.5 * t) : 0;
        phase += f * (1 + vib) / SR;
        double e = std::min(1.0, t / 0.006) * (0.75 + 0.25 * std::exp(-t * 6)) *
                   (t < dur ? 1.0 : std::exp(-(t - dur) * 40));
        tr.add(start + i, amp * lp.run(square(phase, duty)) * e);
    }
}
void noteBass(Track& tr, double t0, double dur, double note, double amp) {
    double f = midiHz(note), phase = 0;
    int start = samplesFor(t0), n = samplesFor(dur + 0.05);
    for (int i = 0; i < n; ++i) {
        double t = i / SR;
        phase += f / SR;
        double e =
            std::min(1.0, t / 0.004) * std::exp(-t * 2.5) * (t < dur ? 1.0 : std::exp(-(t - dur) * 60));
        // A triangle with a little sine an octave higher, which helps the bass to be heard on
        // small speakers.
        tr.add(start + i, amp * (tri(phase) * 0.85 + std::sin(TAU * phase * 2) * 0.15) * e);
    }
}
void drumKick(Track& tr, double t0, double amp) {
    int start = samplesFor(t0);
    double phase = 0;
    for (int i = 0; i < samplesFor(0.25); ++i) {
        double t = i / SR;
        // The pitch drops from 135 Hz towards 45 Hz, and about 33 ms in it is near 78 Hz. That
        // fast fall is what makes a sine sound like a drum.
        phase += (45 + 90 * std::exp(-t * 30)) / SR;
        tr.add(start + i, amp * std::sin(TAU * phase) * std::exp(-t * 14));
    }
}
// Snare, hats, brushes and rim all come from here and differ in decay, frequency and filter kind.
// The length is six decay times, by when exp(-6) leaves about 0.25 percent.
void drumNoise(Track& tr, double t0, double amp, double decay, double freq, int kind, uint32_t seed) {
    Noise nz(seed);
    Biquad f;
    f.set(kind, freq, 0.9);
    int start = samplesFor(t0);
    for (int i = 0; i < samplesFor(decay * 6); ++i) {
        double t = i / SR;
        tr.add(start + i, amp * f.run(nz.next()) * std::exp(-t / decay) * std::min(1.0, t / 0.001));
    }
}

// The sum is that of addBell, but written through Track::add, so a ring near the end of the loop
// carries on at its start.
void noteBell(Track& tr, double t0, double note, double amp, double decay) {
    // The lift's "ding", as a wink in the music.
    const double f = midiHz(note), partials[][2] = {{1, 1}, {2.0, 0.4}, {2.76, 0.22}, {5.4, 0.08}};
    const int start = samplesFor(t0), n = samplesFor(decay * 5);
    for (int i = 0; i < n; ++i) {
        const double t = i / SR;
        double v = 0;
        for (auto& p : partials)
            v += p[1] * std::sin(TAU * f * p[0] * t) * std::exp(-t / (decay / std::sqrt(p[0])));
        tr.add(start + i, amp * v * std::min(1.0, t / 0.002));
    }
}

struct Chord {
    int root;               // midi note of the root (bass octave)
    // Needs at least four entries: the arpeggio in music() indexes it with s % 4.
    std::vector<int> tones; // chord tones above the root, in semitones
};

// A melody note: start and length in beats from the start of its section, midi note.
struct Note {
    // Off-beats must be written as exact halves, because Track::at swings only those.
    double beat, len;
    int pitch;
};

// The relaxed main theme: an eight-bar A over I-vi-ii-V-iii-VI7-ii-V, and a bridge that borrows
// the minor iv for a wink before walking home through D7 and G7.
const std::vector<Note> kMainA = {
    {0, 1.5, 76},  {1.5, 0.5, 74},  {2, 1, 76},    {3, 1, 79},      {4, 1.5, 81},    {5.5, 0.5, 79},
    {6, 2, 76},    {8, 1, 77},      {9, 0.5, 76},  {9.5, 0.5, 74},  {10, 1, 72},     {11, 1, 74},
    {12, 2, 71},   {14.5, 0.5, 67}, {15, 0.5, 69}, {15.5, 0.5, 71}, {16, 1.5, 79},   {17.5, 0.5, 76},
    {18, 1, 74},   {19, 1, 71},     {20, 1, 73},   {21, 0.5, 76},   {21.5, 1.5, 79}, {23, 1, 77},
    {24, 1.5, 77}, {25.5, 0.5, 76}, {26, 1, 74},   {27, 1, 69},     {28, 1, 71},     {29, 0.5, 74},
    {29.5, 2, 79},
};
const std::vector<Note> kMainB = {
    {0, 1, 81},      {1, 0.5, 79},    {1.5, 0.5, 81}, {2, 1.5, 84},    {3.5, 0.5, 81}, {4, 1.5, 80},
    {5.5, 0.5, 79},  {6, 1, 77},      {7, 1, 75},     {8, 1.5, 76},    {9.5, 0.5, 74}, {10, 0.5, 76},
    {10.5, 1.5, 79}, {12, 1, 81},     {13, 0.5, 79},  {13.5, 0.5, 76}, {14, 1.5, 73},  {16, 0.5, 74},
    {16.5, 0.5, 78}, {17, 1, 81},     {18, 1, 84},    {19, 1, 81},     {20, 1.5, 78},  {21.5, 0.5, 76},
    {22, 2, 74},     {24, 1, 77},     {25, 1, 81},    {26, 1, 84},     {27, 1, 81},    {28, 1, 79},
    {29, 0.5, 77},   {29.5, 0.5, 74}, {30, 1, 71},    {31, 1, 67},
};
// The busy day theme: the same harmony in running eighths, and a call-and-response tag.
const std::vector<Note> kDayA = {
    {0, .5, 79},    {.5, .5, 76},   {1, .5, 79},    {1.5, .5, 81},  {2, 1, 79},     {3, .5, 76},
    {3.5, .5, 72},  {4, .5, 81},    {4.5, .5, 84},  {5, .5, 81},    {5.5, .5, 79},  {6, 1.5, 76},
    {8, .5, 77},    {8.5, .5, 81},  {9, .5, 77},    {9.5, .5, 76},  {10, 1, 74},    {11, .5, 77},
    {11.5, .5, 81}, {12, 1, 83},    {13, .5, 81},   {13.5, .5, 79}, {14, .5, 77},   {14.5, .5, 74},
    {15, 1, 71},    {16, .5, 76},   {16.5, .5, 79}, {17, .5, 83},   {17.5, .5, 86}, {18, 1, 83},
    {19, 1, 79},    {20, .5, 85},   {20.5, .5, 81}, {21, .5, 79},   {21.5, .5, 76}, {22, 1, 73},
    {23, .5, 76},   {23.5, .5, 79}, {24, 1, 77},    {25, .5, 76},   {25.5, .5, 77}, {26, 1, 81},
    {27, 1, 84},    {28, .5, 83},   {28.5, .5, 81}, {29, .5, 79},   {29.5, .5, 77}, {30, .5, 74},
    {30.5, .5, 71}, {31, 1, 67},
};
const std::vector<Note> kDayB = {
    {0, 1.5, 84},    {1.5, .5, 81}, {2, .5, 77},    {2.5, .5, 81},  {3, 1, 84},     {4, 1.5, 80},
    {5.5, .5, 77},   {6, .5, 72},   {6.5, .5, 75},  {7, 1, 77},     {8, 1, 79},     {9, .5, 83},
    {9.5, .5, 79},   {10, 1, 76},   {11, 1, 74},    {12, .5, 76},   {12.5, .5, 79}, {13, .5, 81},
    {13.5, 1.5, 85}, {15, 1, 81},   {16, .5, 86},   {16.5, .5, 84}, {17, .5, 81},   {17.5, .5, 78},
    {18, 1, 74},     {19, 1, 78},   {20, 1.5, 81},  {21.5, .5, 78}, {22, .5, 81},   {22.5, 1.5, 84},
    {24, 1, 86},     {25, .5, 84},  {25.5, .5, 81}, {26, 1, 77},    {27, 1, 74},    {28, .5, 79},
    {28.5, .5, 77},  {29, .5, 74},  {29.5, .5, 71}, {30, .5, 74},   {30.5, .5, 77}, {31, 1, 79},
};
// The tag's tune rests from beat 26.5 to 28, leaving the band alone before the closing run.
const std::vector<Note> kDayC = {
    {0, .5, 84},  {1, .5, 79},    {2, .5, 76},  {2.5, .5, 79},  {3, 1, 84},     {4, .5, 81},  {5, .5, 77},
    {6, .5, 72},  {6.5, .5, 77},  {7, 1, 81},   {8, .5, 83},    {9, .5, 79},    {10, .5, 76}, {10.5, .5, 79},
    {11, 1, 83},  {12, .5, 84},   {13, .5, 81}, {14, .5, 76},   {14.5, .5, 81}, {15, 1, 84},  {16, 1, 86},
    {17, .5, 84}, {17.5, .5, 81}, {18, 1, 77},  {19, 1, 81},    {20, 1, 83},    {21, .5, 81}, {21.5, .5, 79},
    {22, 1, 77},  {23, 1, 74},    {24, .5, 76}, {24.5, .5, 79}, {25, 1.5, 84},  {28, .5, 86}, {28.5, .5, 83},
    {29, .5, 79}, {29.5, .5, 77}, {30, .5, 74}, {30.5, .5, 71}, {31, 1, 67},
};

Buf music(bool day) {
    // Lift music with a wink: a hand-written tune over ii-V turns, a bass line, electric piano,
    // light drums, and the lift's bell at the top of the loop.
    const Chord I{48, {0, 4, 7, 11}}, vi{45, {0, 3, 7, 10}}, ii{50, {0, 3, 7, 10}}, V{43, {0, 4, 7, 10}},
        iii{52, {0, 3, 7, 10}}, VI7{45, {0, 4, 7, 10}}, IV{41, {0, 4, 7, 11}}, iv{41, {0, 3, 7, 10}},
        II7{50, {0, 4, 7, 10}};
    const std::vector<Chord> A = {I, vi, ii, V, iii, VI7, ii, V};
    const std::vector<Chord> B = {IV, iv, iii, VI7, II7, II7, ii, V};
    const std::vector<Chord> C = {I, IV, iii, vi, ii, V, I, V};
    struct Section {
        const std::vector<Chord>* chords;
        const std::vector<Note>* tune;
        int lift; // octave lift of the tune, in semitones
    };
    // Each section is eight bars of four beats, so both its chord list and its tune have to fill
    // 32 beats.
    std::vector<Section> form;
    if (day)
        form = {{&A, &kDayA, 0}, {&A, &kDayA, 0}, {&B, &kDayB, 0}, {&A, &kDayA, 0}, {&C, &kDayC, 0}};
    else
        form = {{&A, &kMainA, 0}, {&A, &kMainA, 0}, {&B, &kMainB, 0}, {&A, &kMainA, 0}};

    // Tempo is set before the buffer because beatSec() gives its size. The day theme has 5 * 8 =
    // 40 bars, or 160 beats at 132 bpm, about 72.7 s; the main theme has 32 bars at 94 bpm, about
    // 81.7 s.
    Track tr;
    tr.bpm = day ? 132 : 94;
    tr.swing = day ? 0.16 : 0.34;
    const int bars = static_cast<int>(form.size()) * 8;
    tr.buf.assign(samplesFor(bars * 4 * tr.beatSec()), 0.0f);
    auto chordAt = [&](int bar) -> const Chord& { return (*form[bar / 8].chords)[bar % 8]; };

    for (size_t sIdx = 0; sIdx < form.size(); ++sIdx) {
        const Section& sec = form[sIdx];
        const double s0 = sIdx * 32;
        // The tune: a chiptune pulse lead; in the day theme an octave-up echo doubles the last A.
        for (const Note& nt : *sec.tune) {
            // In seconds, and a little shorter than written so that repeated notes stay apart.
            const double len = nt.len * tr.beatSec() * (day ? 0.85 : 0.92);
            notePulse(tr, tr.at(s0 + nt.beat), len, nt.pitch + sec.lift, day ? 0.11 : 0.1, day ? 0.125 : 0.25,
                      day ? 0.003 : 0.005);
            // In the last A of the main theme the electric piano doubles the tune an octave below.
            if (!day && sIdx == 3) noteEP(tr, tr.at(s0 + nt.beat), len, nt.pitch - 12, 0.05);
            if (day && sIdx == 3)
                notePulse(tr, tr.at(s0 + nt.beat) + 0.01, len * 0.6, nt.pitch + 12, 0.03, 0.5, 0);
        }
    }

    for (int bar = 0; bar < bars; ++bar) {
        const Chord& c = chordAt(bar);
        // Wraps at the end, so the last bar's walking bass leads into the first chord of the loop.
        const Chord& nextC = chordAt((bar + 1) % bars);
        const double b0 = bar * 4;
        // Compares addresses, not contents, so a section counts as a bridge only if it points at
        // this very B.
        const bool bridge = form[bar / 8].chords == &B;
        if (!day && !bridge) {
            // Bossa bass: root, fifth, fifth, and a pick-up root.
            const int fifth = c.root + 7 - 12;
            // The fifth is taken below the root: for a root of 48 it is 43.
            noteBass(tr, tr.at(b0), tr.beatSec() * 1.4, c.root, 0.34);
            noteBass(tr, tr.at(b0 + 1.5), tr.beatSec() * 0.45, fifth, 0.3);
            noteBass(tr, tr.at(b0 + 2), tr.beatSec() * 1.4, fifth, 0.3);
            noteBass(tr, tr.at(b0 + 3.5), tr.beatSec() * 0.45, c.root, 0.3);
        } else {
            // Walking: root, a chord tone, the fifth, then a half step into the next root.
            const int approach = nextC.root + ((bar % 2) ? -1 : 1);
            // In bar 0 of the day theme this gives 48, 52, 55 and then 46, a half step above the
            // coming root 45. Even bars use the third on the second beat and approach from above;
            // odd bars use the fifth and approach from below.
            const int walk[4] = {c.root, c.root + c.tones[1 + (bar % 2)], c.root + c.tones[2], approach};
            for (int q = 0; q < 4; ++q)
                noteBass(tr, tr.at(b0 + q), tr.beatSec() * 0.85, walk[q], 0.33);
        }
        // Electric piano: bossa pushes in the main theme, off-beat stabs in the day theme.
        const std::vector<double> comp =
            day ? std::vector<double>{0.5, 1.5, 2.5, 3.5} : std::vector<double>{0, 1.5, 3};
        // Chords are voiced an octave above the bass root, so the first chord sounds 60, 64, 67
        // and 71.
        for (double beat : comp)
            for (int tone : c.tones)
                noteEP(tr, tr.at(b0 + beat), tr.beatSec() * (day ? 0.3 : 0.6), c.root + 12 + tone,
                       day ? 0.045 : 0.05);
        // A chiptune arpeggio sparkles quietly through the day theme's last two sections.
        if (day && bar >= 24)
            for (int s = 0; s < 8; ++s)
                notePulse(tr, tr.at(b0 + s * 0.5), tr.beatSec() / 5, c.root + 36 + c.tones[s % 4], 0.022, 0.5,
                          0);
        // Drums: brushes and a rim on the clave in the main theme; kick, snare and hats in the day.
        for (int q = 0; q < 4; ++q) {
            // A separate seed for each beat. The largest is 39 * 8 + 3 = 315, so the offsets 900
            // and 1900 below keep the layers' seeds from meeting.
            const uint32_t seed = static_cast<uint32_t>(bar * 8 + q);
            if (day) {
                // Kicks on beats one and three, with an extra one on beat four of each fourth bar
                // as a pick-up.
                if (q == 0 || q == 2 || (q == 3 && bar % 4 == 3)) drumKick(tr, tr.at(b0 + q), 0.5);
                if (q == 1 || q == 3) drumNoise(tr, tr.at(b0 + q), 0.32, 0.035, 1900, 1, seed);
                drumNoise(tr, tr.at(b0 + q), 0.1, 0.012, 8000, 2, 900 + seed);
                // The off-beat hat after beat four rings five times as long as the others, like an
                // open hat leading into the next bar.
                drumNoise(tr, tr.at(b0 + q + 0.5), 0.08, q == 3 ? 0.05 : 0.01, 8000, 2, 1900 + seed);
            } else {
                if (q == 0 || q == 2) drumKick(tr, tr.at(b0 + q), 0.3);
                drumNoise(tr, tr.at(b0 + q), 0.07, 0.05, 5000, 1, 900 + seed); // brush sweeps
                drumNoise(tr, tr.at(b0 + q + 0.5), 0.05, 0.03, 5000, 1, 1900 + seed);
            }
        }
        if (!day) {
            // The rim plays a 3-2 clave over each two bars.
            static const double clave[] = {0, 1.5, 3, 5, 6};
            if (bar % 2 == 0)
                for (double cb : clave)
                    drumNoise(tr, tr.at(b0 + cb), 0.16, 0.008, 2600, 1,
                              static_cast<uint32_t>(5000 + bar * 9 + cb * 2));
        }
    }
    // The wink: the lift's two-note ding at the top of the loop (and before the day theme's tag).
    noteBell(tr, 0, 88, 0.09, 0.35);
    noteBell(tr, tr.at(0.5), 84, 0.07, 0.45);
    if (day) {
        // Beat 128 is where the fifth section starts, so these two bells ring in the beat before
        // it.
        noteBell(tr, tr.at(128 - 1), 88, 0.07, 0.3);
        noteBell(tr, tr.at(128 - 0.5), 84, 0.06, 0.4);
    }
    // Gentle saturation, then the common peak.
    for (float& v : tr.buf)
        v = static_cast<float>(std::tanh(v * 1.2));
    // Only a gain is applied after this, no fades as in finish(), since those would leave a dip at
    // the loop point.
    float m = 0;
    for (float v : tr.buf)
        m = std::max(m, std::fabs(v));
    for (float& v : tr.buf)
        v = static_cast<float>(v * 0.707 / m);
    return tr.buf;
}

} // namespace

std::vector<float> synthesise(const std::string& name) {
    // Built on the first call and kept. Builders that take arguments are wrapped, so one function
    // can serve several names.
    static const std::vector<std::pair<std::string, std::function<Buf()>>> table = {
        {"mus_maintrack", [] { return music(false); }},
        {"mus_roundtrack", [] { return music(true); }},
        {"sfx_stopelev", sfxStopElev},
        {"sfx_step", sfxStep},
        {"sfx_elevator", [] { return sfxElevator(false); }},
        {"sfx_elevator2", [] { return sfxElevator(true); }},
        {"sfx_notallowed", sfxNotAllowed},
        {"sfx_pbar", [] { return sfxBlip(1320, 0.05, 1.15); }},
        {"sfx_vip", sfxVip},
        {"sfx_swipe", sfxSwipe},
        {"sfx_chopper", sfxChopper},
        {"sfx_alien", [] { return sfxAlien(false); }},
        {"sfx_alien2", [] { return sfxAlien(true); }},
        {"sfx_whistle", sfxWhistle},
        {"sfx_earnXP", sfxEarn},
        {"sfx_endday", sfxEndDay},
        {"sfx_rain", sfxRain},
        {"sfx_yay", sfxYay},
        {"sfx_roar", sfxRoar},
        {"sfx_alarm", sfxAlarm},
        {"sfx_mg_choose", [] { return sfxBlip(880, 0.06, 1.0); }},
        {"sfx_mg_reward", sfxFanfare},
        {"sfx_santa", sfxSanta},
        {"sfx_robot", sfxRobot},
        {"sfx_hallow", sfxHallow},
        {"sfx_sleigh", sfxSleigh},
        {"sfx_thunder", sfxThunder},
    };
    for (auto& [n, fn] : table)
        if (n == name) return fn();
    // An unknown name yields an empty buffer and no other signal, so callers need to check for
    // that.
    return {};
}

// Takes mono samples between -1 and 1 at hl::kSampleRate. Once the encoder exists, each way out
// has to close it. False means that the encoder or the file failed.
bool encodeMp3(const std::vector<float>& samples, const std::string& path, bool music) {
    lame_global_flags* gf = lame_init();
    if (!gf) return false;
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, hl::kSampleRate);
    lame_set_out_samplerate(gf, hl::kSampleRate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, music ? 128 : 96);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1); // the Info/LAME frame with encoder delay and padding, for gapless loops
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    std::vector<unsigned char> out;
    // LAME's advised worst case for a block is 1.25 times its samples plus 7200 bytes, here 17440.
    // The buffer is twice that, 34880.
    std::vector<unsigned char> chunk(static_cast<size_t>(1.25 * 8192 + 7200) * 2);
    const int step = 8192;
    for (size_t i = 0; i < samples.size(); i += step) {
        // The last block is usually shorter than the step. With no samples at all the loop does
        // not run.
        int n = static_cast<int>(std::min<size_t>(step, samples.size() - i));
        // The call wants two channels, so the same data is passed for both; the encoder is set to
        // mono.
        int w = lame_encode_buffer_ieee_float(gf, samples.data() + i, samples.data() + i, n, chunk.data(),
                                              static_cast<int>(chunk.size()));
        if (w < 0) {
            lame_close(gf);
            return false;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + w);
    }
    // Pushes out the samples the encoder still holds back. Without it the end of the sound would
    // be missing.
    int w = lame_encode_flush(gf, chunk.data(), static_cast<int>(chunk.size()));
    if (w > 0) out.insert(out.end(), chunk.begin(), chunk.begin() + w);
    // The first frame was a placeholder; the final tag overwrites it.
    unsigned char tag[2880];
    // The tag records totals known only after the flush, and it needs the encoder still open, so
    // it is fetched between the two.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= out.size()) std::copy(tag, tag + tagSize, out.begin());
    lame_close(gf);

    // The data goes to a neighbouring file that is renamed once complete, so a failed write does
    // not leave a half-written file under the final name.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The close comes first in the expression so that it runs even after a short write. Its result
    // counts because buffered data may fail to reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

} // namespace artgen
