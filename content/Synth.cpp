/*
 * Synthesizes notes and drum sounds as mono sample buffers. Pitched notes all go through Glide,
 * which combines oscillators or FM with an envelope, vibrato and a moving low-pass filter. Drums
 * and risers shape noise, sine waves or both with exponential or rising envelopes. The noise-based
 * ones other than the kick read different outputs of the same filter. A filter has to be tuned
 * before its first sample, and its state carries on from one sample to the next.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Topology-preserving state-variable filter: stable under fast cutoff changes.
class StateVariableFilter {
public:
    // The upper clamp keeps the tangent away from its pole at half the sample rate; at the limit g
    // is about 6.3. Only coefficients change here, so a sounding note can be retuned without
    // resetting the filter's state. The resonance q must not be zero.
    void Tune(double cutoff, double q) {
        const double limited = std::clamp(cutoff, 20.0, Synth::Rate * 0.45);
        g = std::tan(std::numbers::pi * limited / Synth::Rate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
    }
    // Returns low-pass; band and high are left in the members.
    double Process(double input) {
        // Solves both integrators for the current sample, with a1 accounting for the feedback
        // inside that sample. The stored states may be updated only after v1 and v2 are known,
        // because both are computed from the old ones.
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + g * a1 * v3;
        const double v2 = ic2 + g * v1;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        band = v1;
        high = input - k * v1 - v2;
        return v2;
    }
    // Valid for the latest Process call only; the drums read these instead of the returned
    // low-pass.
    double band = 0.0;
    double high = 0.0;

private:
    // With g at zero the low-pass output stays silent, so Tune has to run first.
    double g = 0.0;
    double k = 1.0;
    double a1 = 1.0;
    double ic1 = 0.0;
    double ic2 = 0.0;
};

// Band-limited step correction for saw and square oscillators.
double PolyBlep(double phase, double step) {
    // The phase runs from 0 to 1 and step is its advance per sample. Only the samples within one
    // step of the wrap are changed. For a saw at phase 0 the raw value is -1 and the correction
    // -1, which leaves 0, the middle of the jump.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(Wave wave, double phase, double step) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(2.0 * std::numbers::pi * phase);
    case Wave::Triangle:
        // Runs from -1 at phase 0 to 1 at phase 0.5 and back. It has no jump, so it needs no
        // correction.
        return 1.0 - 4.0 * std::abs(phase - 0.5);
    case Wave::Saw:
        return 2.0 * phase - 1.0 - PolyBlep(phase, step);
    case Wave::Square: {
        // A square jumps twice a cycle: up at phase 0 and down at 0.5. The second correction is
        // therefore shifted by half a cycle and subtracted.
        double value = phase < 0.5 ? 1.0 : -1.0;
        value += PolyBlep(phase, step);
        value -= PolyBlep(std::fmod(phase + 0.5, 1.0), step);
        return value;
    }
    }
    return 0.0;
}

} // namespace

// Note 69 is 440 Hz and twelve notes double the frequency, so 57 gives 220 Hz.
double Synth::MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A glide time of zero skips the glide, so the pitch holds steady apart from any vibrato.
Samples Synth::Tone(const Instrument& instrument, double frequency, double seconds, double velocity) {
    return Glide(instrument, frequency, frequency, 0.0, seconds, velocity);
}

Samples Synth::Glide(const Instrument& instrument, double startFrequency, double frequency,
                     double glideSeconds, double seconds, double velocity) {
    // The release is added after the held time, so the result is longer than the requested
    // seconds. Callers must leave room for that in their mix.
    const int held = static_cast<int>(seconds * Rate);
    const int total = held + static_cast<int>(instrument.release * Rate) + 1;
    Samples out(static_cast<std::size_t>(total), 0.0f);
    const int voices = std::max(1, instrument.voices);
    std::vector<double> phases(static_cast<std::size_t>(voices));
    std::vector<double> ratios(static_cast<std::size_t>(voices));
    for (int v = 0; v < voices; ++v) {
        // Scattered starting phases, 0.123, 0.5, 0.877 and so on, keep the voices from beginning
        // in step.
        phases[v] = std::fmod(0.123 + 0.377 * v, 1.0);
        // Spreads voices evenly from -1 to 1: three voices with 10 cents of detune sit at -10, 0
        // and 10 cents.
        const double spread = voices > 1 ? (static_cast<double>(v) / (voices - 1) - 0.5) * 2.0 : 0.0;
        ratios[v] = std::pow(2.0, spread * instrument.detuneCents / 1200.0);
    }
    double subPhase = 0.0;
    double modPhase = 0.0;
    StateVariableFilter filter;
    // Detuned voices add roughly by power rather than amplitude, so four voices are scaled by 0.5
    // and not 0.25.
    const double voiceGain = 1.0 / std::sqrt(static_cast<double>(voices));
    double releaseFrom = 0.0;
    // The decay and the pitch modulation change slowly: step the decay by a constant factor and
    // refresh the pitch every few samples.
    const double decayStep = std::exp(-1.0 / (instrument.decay * Rate));
    // Advances only once the attack is over, so the decay starts from full level. After one decay
    // time it has fallen to about 0.37.
    double decayTerm = 1.0;
    double pitch = frequency;
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double env;
        if (i < held) {
            if (t < instrument.attack) {
                env = t / instrument.attack;
            } else {
                env = instrument.sustain + (1.0 - instrument.sustain) * decayTerm;
                decayTerm *= decayStep;
            }
            // Remembers the last held level. A note that ends halfway through its attack releases
            // from about 0.5 instead of jumping to the sustain level.
            releaseFrom = env;
        } else {
            // A squared ramp down to zero: halfway through the release the level is a quarter of
            // where it began.
            const double r = 1.0 - static_cast<double>(i - held) / (instrument.release * Rate);
            env = releaseFrom * std::max(0.0, r) * std::max(0.0, r);
        }
        // Also true for the first sample, which is what tunes the filter before it is used.
        if (i % 16 == 0) {
            pitch = frequency;
            if (glideSeconds > 0.0 && t < glideSeconds) {
                // Moves by equal ratios, so the glide sounds even: halfway from 220 to 440 Hz it
                // is at about 311 Hz.
                pitch = startFrequency * std::pow(frequency / startFrequency, t / glideSeconds);
            }
            if (instrument.vibratoCents > 0.0 && t > instrument.vibratoDelay) {
                // Vibrato fades in over 0.2 seconds once its delay has passed.
                const double depth =
                    std::min(1.0, (t - instrument.vibratoDelay) / 0.2) * instrument.vibratoCents;
                pitch *= std::pow(2.0, depth * std::sin(2.0 * std::numbers::pi * instrument.vibratoRate * t) /
                                           1200.0);
            }
            // Harder notes open the filter further, so velocity changes brightness as well as
            // loudness.
            const double cutoff =
                instrument.cutoff + instrument.cutoffBoost * std::exp(-t / instrument.cutoffDecay) * velocity;
            filter.Tune(cutoff, instrument.resonance);
        }
        double sample = 0.0;
        // FM uses the first phase only and ignores the voice count and wave. Its index follows the
        // envelope, so the tone gets plainer as it fades.
        if (instrument.fmRatio > 0.0) {
            modPhase = std::fmod(modPhase + pitch * instrument.fmRatio / Rate, 1.0);
            const double index = instrument.fmIndex * env;
            sample = std::sin(2.0 * std::numbers::pi * phases[0] +
                              index * std::sin(2.0 * std::numbers::pi * modPhase));
            phases[0] = std::fmod(phases[0] + pitch / Rate, 1.0);
        } else {
            for (int v = 0; v < voices; ++v) {
                const double step = pitch * ratios[v] / Rate;
                sample += Oscillator(instrument.wave, phases[v], step) * voiceGain;
                phases[v] += step;
                if (phases[v] >= 1.0) {
                    phases[v] -= 1.0;
                }
            }
        }
        // A sine one octave below the note, added before the filter so that both are shaped
        // together.
        if (instrument.subLevel > 0.0) {
            subPhase = std::fmod(subPhase + pitch * 0.5 / Rate, 1.0);
            sample += instrument.subLevel * std::sin(2.0 * std::numbers::pi * subPhase);
        }
        out[i] = static_cast<float>(filter.Process(sample) * env * velocity * instrument.gain);
    }
    return out;
}

Samples Synth::Kick(double punch) {
    const int total = static_cast<int>(0.45 * Rate);
    Samples out(static_cast<std::size_t>(total));
    double phase = 0.0;
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / Rate;
        // Falls from 166 Hz to 46 Hz at normal punch. The phase is accumulated because the pitch
        // changes with each sample.
        const double pitch = 46.0 + 120.0 * punch * std::exp(-t / 0.028);
        phase += pitch / Rate;
        const double body = std::sin(2.0 * std::numbers::pi * phase) * std::exp(-t / 0.26);
        const double click = Noise() * std::exp(-t / 0.0015) * 0.35;
        // The tanh rounds off peaks and keeps the result within 0.95 either way.
        out[i] = static_cast<float>(std::tanh(1.6 * (body + click)) * 0.95);
    }
    return out;
}

Samples Synth::Snare() {
    const int total = static_cast<int>(0.32 * Rate);
    Samples out(static_cast<std::size_t>(total));
    StateVariableFilter filter;
    filter.Tune(1800.0, 0.7);
    double phase = 0.0;
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / Rate;
        phase += (180.0 + 60.0 * std::exp(-t / 0.01)) / Rate;
        const double tone = std::sin(2.0 * std::numbers::pi * phase) * std::exp(-t / 0.05) * 0.55;
        // The returned low-pass is dropped; the hiss comes from the high and band outputs that
        // this call updates.
        filter.Process(Noise());
        const double hiss = (filter.high + 0.5 * filter.band) * std::exp(-t / 0.11) * 0.7;
        out[i] = static_cast<float>(std::tanh(1.3 * (tone + hiss)));
    }
    return out;
}

Samples Synth::Clap() {
    const int total = static_cast<int>(0.3 * Rate);
    Samples out(static_cast<std::size_t>(total));
    StateVariableFilter filter;
    filter.Tune(1300.0, 1.2);
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double env = std::exp(-t / 0.09);
        // Lifts the envelope back to 1 at 11 and 22 milliseconds, where the plain decay has
        // reached about 0.88 and 0.78. These renewed attacks suggest several hands.
        for (const double burst : {0.0, 0.011, 0.022}) {
            if (t >= burst && t < burst + 0.011) {
                env = std::max(env, std::exp(-(t - burst) / 0.004));
            }
        }
        filter.Process(Noise());
        out[i] = static_cast<float>(filter.band * env * 1.6);
    }
    return out;
}

Samples Synth::Hat(bool open) {
    // Each length is a few decay times, so the sample is down to about 4 percent when closed and 8
    // when open before it is cut.
    const double length = open ? 0.4 : 0.08;
    const double decay = open ? 0.16 : 0.025;
    const int total = static_cast<int>(length * Rate);
    Samples out(static_cast<std::size_t>(total));
    StateVariableFilter filter;
    filter.Tune(7500.0, 0.8);
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / Rate;
        filter.Process(Noise());
        out[i] = static_cast<float>(filter.high * std::exp(-t / decay) * 0.5);
    }
    return out;
}

Samples Synth::Crash() {
    const int total = static_cast<int>(2.2 * Rate);
    Samples out(static_cast<std::size_t>(total));
    StateVariableFilter filter;
    filter.Tune(4500.0, 0.6);
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / Rate;
        filter.Process(Noise());
        // The 2 millisecond fade-in softens the onset.
        const double env = std::exp(-t / 0.7) * std::min(1.0, t / 0.002);
        out[i] = static_cast<float>((filter.high + 0.3 * filter.band) * env * 0.45);
    }
    return out;
}

Samples Synth::Riser(double seconds) {
    const int total = static_cast<int>(seconds * Rate);
    Samples out(static_cast<std::size_t>(total));
    StateVariableFilter filter;
    for (int i = 0; i < total; ++i) {
        // A length that rounds to zero samples gives an empty buffer and never reaches this
        // division.
        const double progress = static_cast<double>(i) / total;
        if (i % 32 == 0) {
            // Sweeps from 300 Hz towards 7500 Hz by equal ratios, passing about 1500 Hz halfway.
            filter.Tune(300.0 * std::pow(25.0, progress), 2.5);
        }
        filter.Process(Noise());
        // Loudness grows with the square of progress and stops at its peak, so the sound leads
        // into whatever follows.
        out[i] = static_cast<float>(filter.band * progress * progress * 0.5);
    }
    return out;
}
