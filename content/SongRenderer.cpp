/*
 * Turns the event list of a composed song into audio. Drum hits reuse samples made once before the
 * loop, while risers and pitched notes are synthesized for each event. Everything is added to one
 * mix bus, which then gets its echo, the optional loop fold and the mastering, in that order.
 */
#include "SongRenderer.h"

#include "Synth.h"

#include <array>

namespace {

// Loudness of every piece of music in the game, and the peak ceiling that leaves the encoder room.
constexpr double MusicRmsDb = -15.0;
constexpr double CeilingDb = -2.0;

} // namespace

MixBus SongRenderer::Render(const Song& song, bool loop) {
    const double formSeconds = song.Seconds(song.beats);
    // The ring-out time is added after the last beat so that final notes and echoes have room to
    // fade.
    MixBus mix(formSeconds + song.style.tailSeconds);
    // Three quarters of a beat: at 120 beats a minute the echo comes 0.375 seconds later.
    mix.SetEcho(song.SecondsPerBeat() * 0.75, 0.38);
    Synth synth(song.style.seed * 7919 + 17);
    // A punch of 1.3 starts the kick's pitch sweep near 202 Hz instead of 166 Hz.
    const Samples kick = synth.Kick(song.style.groove == Groove::Breaks ? 1.3 : 1.0);
    const Samples snare = synth.Snare();
    const Samples clap = synth.Clap();
    // Four separate noise renders, played in turn so that fast hats don't repeat one identical
    // sample.
    const std::array<Samples, 4> hats{synth.Hat(false), synth.Hat(false), synth.Hat(false), synth.Hat(false)};
    const Samples openHat = synth.Hat(true);
    const Samples crash = synth.Crash();
    const Instrument pad = Instrument::Pad();
    const Instrument pluck = Instrument::Pluck();
    int hatCount = 0;
    int arpCount = 0;
    for (const MusicEvent& event : song.events) {
        const double at = song.Seconds(event.beat);
        const double seconds = song.Seconds(event.lengthBeats);
        const double hz = Synth::MidiToHz(event.pitch);
        switch (event.part) {
        case Part::Kick:
            mix.Add(kick, at, 0.9 * event.velocity, 0.0);
            break;
        case Part::Snare:
            mix.Add(snare, at, 0.5 * event.velocity, 0.05, 0.08);
            break;
        case Part::Clap:
            mix.Add(clap, at, 0.6 * event.velocity, -0.05, 0.1);
            break;
        case Part::Hat:
            mix.Add(hats[hatCount % 4], at, 0.32 * event.velocity, hatCount % 2 == 0 ? 0.35 : 0.2);
            ++hatCount;
            break;
        case Part::OpenHat:
            mix.Add(openHat, at, 0.28 * event.velocity, -0.3);
            break;
        case Part::Crash:
            mix.Add(crash, at, 0.4 * event.velocity, -0.25);
            break;
        case Part::Riser:
            mix.Add(synth.Riser(seconds), at, 0.4 * event.velocity, 0.0, 0.3);
            break;
        case Part::Lead:
            // Tone applies the velocity itself, to loudness and filter brightness, so the gain
            // here is fixed. The shared drum samples take their velocity through the gain instead.
            mix.Add(synth.Tone(song.style.lead, hz, seconds, event.velocity), at, 0.6, 0.1, 0.28);
            break;
        case Part::Bass:
            mix.Add(synth.Tone(song.style.bass, hz, seconds, event.velocity), at, 0.62, 0.0);
            break;
        case Part::Pad:
            // Spreads chord notes by pitch: 57 gives -0.45, 58 gives 0 and 59 gives 0.45.
            mix.Add(synth.Tone(pad, hz, seconds, event.velocity), at, 0.55, (event.pitch % 3 - 1) * 0.45,
                    0.15);
            break;
        case Part::Stab:
            mix.Add(synth.Tone(pluck, hz, seconds, event.velocity), at, 0.28,
                    (event.pitch % 2) ? 0.25 : -0.25, 0.15);
            break;
        case Part::Arp:
            mix.Add(synth.Tone(pluck, hz, seconds, event.velocity), at, 0.24, arpCount % 2 == 0 ? -0.5 : 0.5,
                    0.35);
            ++arpCount;
            break;
        }
    }
    // The echo must come before the fold, so that its tail also wraps onto the start. Mastering
    // comes last because both steps change the level.
    mix.ApplyEcho();
    if (loop) {
        mix.FoldLoop(formSeconds);
    }
    mix.Master(MusicRmsDb, CeilingDb);
    return mix;
}
