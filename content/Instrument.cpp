/*
 * Builds the preset sounds as plain values. Each factory starts from a default-constructed
 * Instrument and sets just the fields it needs, so changing a default in the header also changes
 * every preset that leaves that field alone. The factories share no state and can be called in any
 * order.
 */
#include "Instrument.h"

// The cutoff opens at 2600 + 3000 = 5600 Hz. The boost falls by e in 0.15 s, which leaves about
// 3700 Hz at that point.
Instrument Instrument::Lead() {
    Instrument lead;
    lead.wave = Wave::Saw;
    lead.voices = 3;
    lead.detuneCents = 12.0;
    lead.attack = 0.008;
    lead.decay = 0.3;
    lead.sustain = 0.75;
    lead.release = 0.12;
    lead.cutoff = 2600.0;
    lead.cutoffBoost = 3000.0;
    lead.cutoffDecay = 0.15;
    lead.resonance = 1.2;
    lead.vibratoCents = 18.0;
    lead.gain = 0.5;
    return lead;
}

Instrument Instrument::SoftLead() {
    Instrument lead;
    lead.wave = Wave::Square;
    lead.voices = 2;
    lead.detuneCents = 8.0;
    lead.attack = 0.01;
    lead.decay = 0.25;
    lead.sustain = 0.6;
    lead.release = 0.15;
    lead.cutoff = 1800.0;
    lead.cutoffBoost = 2200.0;
    lead.cutoffDecay = 0.12;
    lead.vibratoCents = 14.0;
    lead.gain = 0.45;
    return lead;
}

// With sustain at zero a held note dies away by itself, and the short cutoffDecay closes the
// filter from 5900 Hz towards 900 Hz well before the level is gone.
Instrument Instrument::Pluck() {
    Instrument pluck;
    pluck.wave = Wave::Saw;
    pluck.voices = 2;
    pluck.detuneCents = 7.0;
    pluck.attack = 0.002;
    pluck.decay = 0.18;
    pluck.sustain = 0.0;
    pluck.release = 0.08;
    pluck.cutoff = 900.0;
    pluck.cutoffBoost = 5000.0;
    pluck.cutoffDecay = 0.06;
    pluck.resonance = 1.5;
    pluck.gain = 0.4;
    return pluck;
}

// No cutoffBoost is set, so the cutoff gets no opening sweep and rests at 1400 Hz.
Instrument Instrument::Pad() {
    Instrument pad;
    pad.wave = Wave::Saw;
    pad.voices = 3;
    pad.detuneCents = 16.0;
    pad.attack = 0.35;
    pad.decay = 1.0;
    pad.sustain = 0.8;
    pad.release = 0.6;
    pad.cutoff = 1400.0;
    pad.resonance = 0.6;
    pad.gain = 0.16;
    return pad;
}

Instrument Instrument::Bass() {
    Instrument bass;
    bass.wave = Wave::Saw;
    bass.voices = 1;
    bass.attack = 0.003;
    bass.decay = 0.25;
    bass.sustain = 0.6;
    bass.release = 0.05;
    bass.cutoff = 380.0;
    bass.cutoffBoost = 1400.0;
    bass.cutoffDecay = 0.08;
    bass.resonance = 1.3;
    bass.subLevel = 0.8;
    bass.gain = 0.7;
    return bass;
}

// Two saws detuned against each other drift in and out of phase, which gives the slow beating.
Instrument Instrument::Reese() {
    Instrument bass;
    bass.wave = Wave::Saw;
    bass.voices = 2;
    bass.detuneCents = 14.0;
    bass.attack = 0.01;
    bass.decay = 0.4;
    bass.sustain = 0.85;
    bass.release = 0.08;
    bass.cutoff = 520.0;
    bass.cutoffBoost = 600.0;
    bass.cutoffDecay = 0.3;
    bass.resonance = 0.9;
    bass.subLevel = 0.9;
    bass.gain = 0.6;
    return bass;
}

Instrument Instrument::Bell() {
    Instrument bell;
    bell.wave = Wave::Sine;
    bell.attack = 0.002;
    bell.decay = 0.6;
    bell.sustain = 0.0;
    bell.release = 0.3;
    bell.cutoff = 12000.0;
    bell.fmRatio = 3.5;
    bell.fmIndex = 2.2;
    bell.gain = 0.5;
    return bell;
}

Instrument Instrument::Blip() {
    Instrument blip;
    blip.wave = Wave::Square;
    blip.attack = 0.001;
    blip.decay = 0.05;
    blip.sustain = 0.3;
    blip.release = 0.03;
    blip.cutoff = 5000.0;
    blip.gain = 0.4;
    return blip;
}
