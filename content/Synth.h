#pragma once
// Renders single sounds as mono sample blocks at 44100 Hz: instrument notes and the drum kit.
// The noise comes from a seeded generator, so every render is identical.
#include "Instrument.h"
#include "Rng.h"

#include <cstdint>
#include <vector>

using Samples = std::vector<float>;

class Synth {
public:
    static constexpr int Rate = 44100;

    explicit Synth(std::uint64_t seed) : noise(seed) {}

    static double MidiToHz(double note);
    // A note held for seconds, followed by the instrument's release.
    Samples Tone(const Instrument& instrument, double frequency, double seconds, double velocity);
    // A note whose pitch slides from startFrequency to frequency over glideSeconds.
    Samples Glide(const Instrument& instrument, double startFrequency, double frequency, double glideSeconds,
                  double seconds, double velocity);
    Samples Kick(double punch);
    Samples Snare();
    Samples Clap();
    Samples Hat(bool open);
    Samples Crash();
    // Filtered noise sweeping upwards: the lift into a chorus.
    Samples Riser(double seconds);

private:
    double Noise() { return noise.Unit() * 2.0 - 1.0; }

    Rng noise;
};
