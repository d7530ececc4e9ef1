#pragma once
// A subtractive voice: unison oscillators, an amplitude envelope and a resonant low-pass whose cutoff
// falls from an initial boost. The presets are the sounds of the song pack and the menus.
enum class Wave { Sine, Triangle, Saw, Square };

struct Instrument {
    Wave wave = Wave::Saw;
    int voices = 1;
    double detuneCents = 0.0; // spread of the unison voices
    double attack = 0.005;    // seconds
    double decay = 0.2;       // seconds to fall (exponentially) towards sustain
    double sustain = 0.7;     // 0..1
    double release = 0.1;     // seconds
    double cutoff = 4000.0;   // Hz
    double cutoffBoost = 0.0; // Hz added at the start of the note
    double cutoffDecay = 0.2; // seconds for the boost to fall by e
    double resonance = 0.7;   // filter Q
    double vibratoCents = 0.0;
    double vibratoRate = 5.5;   // Hz
    double vibratoDelay = 0.25; // seconds before the vibrato sets in
    double subLevel = 0.0;      // sine one octave below
    double fmRatio = 0.0;       // sine bell: modulator ratio (0: off)
    double fmIndex = 0.0;
    double gain = 1.0;

    static Instrument Lead();
    static Instrument SoftLead();
    static Instrument Pluck();
    static Instrument Pad();
    static Instrument Bass();
    static Instrument Reese();
    static Instrument Bell();
    static Instrument Blip();
};
