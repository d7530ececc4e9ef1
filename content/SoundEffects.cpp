/*
 * Makes the short interface sounds and the looping themes, and hands them out as jobs that can run
 * independently. A short sound builds its own synth and mix bus, adds its notes, and passes
 * through Finish for echo, peak level and encoding. A theme is only a style: it goes through the
 * composer and renderer used for songs, with looping turned on. Synth seeds and style seeds are
 * fixed, so the order in which jobs run doesn't affect the sounds.
 */
#include "SoundEffects.h"

#include "MixBus.h"
#include "SongComposer.h"
#include "SongRenderer.h"
#include "Synth.h"
#include "VorbisWriter.h"

#include <initializer_list>
#include <utility>

namespace {

constexpr double EffectQuality = 0.4;
constexpr double ThemeQuality = 0.3;
// Short sounds are levelled by their peak; the tap sits a little lower since it plays over the music.
constexpr double EffectPeakDb = -3.0;
constexpr double TapPeakDb = -4.0;

// Start and length are in seconds, not beats. The pitch is a double because it goes straight into
// MidiToHz, which also accepts fractions.
struct Note {
    double at;
    double midi;
    double seconds;
    double velocity;
};

void Play(MixBus& mix, Synth& synth, const Instrument& instrument, std::initializer_list<Note> notes,
          double gain, double echo = 0.0) {
    // Notes alternate between -0.3 and 0.3, and each call starts again at -0.3. Calls with
    // matching note lists therefore place their simultaneous notes on the same side.
    double pan = -0.3;
    for (const Note& note : notes) {
        mix.Add(synth.Tone(instrument, Synth::MidiToHz(note.midi), note.seconds, note.velocity), note.at,
                gain, pan, echo);
        pan = -pan;
    }
}

// The echo is mixed in before normalizing, so the peak that is levelled includes the repeats.
void Finish(MixBus& mix, double peakDb, const std::filesystem::path& path) {
    mix.ApplyEcho();
    mix.Normalize(peakDb);
    VorbisWriter(EffectQuality).Write(mix, path);
}

// A very short bell over a closed hat. The tone lasts 0.05 seconds plus 0.03 of release and the
// hat 0.08, so both end well inside the 0.15 second mix.
void Tap(const std::filesystem::path& path) {
    Synth synth(1);
    MixBus mix(0.15);
    Instrument tick = Instrument::Bell();
    tick.decay = 0.03;
    tick.release = 0.03;
    tick.fmRatio = 2.0;
    tick.fmIndex = 1.8;
    mix.Add(synth.Tone(tick, 1760.0, 0.05, 1.0), 0.0, 0.8, 0.0);
    mix.Add(synth.Hat(false), 0.0, 0.9, 0.0);
    Finish(mix, TapPeakDb, path);
}

// Two blips rising from 88 to 93; Cancel falls from 86 to 79, so the two are told apart by
// direction.
void Select(const std::filesystem::path& path) {
    Synth synth(2);
    MixBus mix(0.2);
    Play(mix, synth, Instrument::Blip(), {{0.0, 88, 0.03, 0.9}, {0.045, 93, 0.05, 1.0}}, 0.8);
    Finish(mix, EffectPeakDb, path);
}

void Cancel(const std::filesystem::path& path) {
    Synth synth(3);
    MixBus mix(0.3);
    Play(mix, synth, Instrument::Blip(), {{0.0, 86, 0.05, 1.0}, {0.07, 79, 0.09, 0.9}}, 0.8);
    Finish(mix, EffectPeakDb, path);
}

// A rising C major arpeggio. The riser swells for 0.25 seconds and so ends just after the top note
// enters at 0.15.
void Enter(const std::filesystem::path& path) {
    Synth synth(4);
    MixBus mix(1.3);
    mix.SetEcho(0.12, 0.3);
    Play(mix, synth, Instrument::Bell(),
         {{0.0, 84, 0.2, 0.9}, {0.05, 88, 0.2, 0.9}, {0.1, 91, 0.2, 0.9}, {0.15, 96, 0.5, 1.0}}, 0.6, 0.4);
    mix.Add(synth.Riser(0.25), 0.0, 0.4, 0.0);
    Finish(mix, EffectPeakDb, path);
}

void FullCombo(const std::filesystem::path& path) {
    Synth synth(5);
    MixBus mix(3.2);
    mix.SetEcho(0.16, 0.35);
    const Instrument brass = Instrument::Lead();
    // Plays the same line from C, E and G, making parallel major chords: two on C, one a tone
    // higher, and a long one a fourth above the start.
    for (const double root : {60.0, 64.0, 67.0}) {
        Play(mix, synth, brass,
             {{0.0, root, 0.1, 0.9},
              {0.16, root, 0.1, 0.9},
              {0.32, root + 2, 0.1, 0.9},
              {0.48, root + 5, 1.6, 1.0}},
             0.35, 0.3);
    }
    // Bells, crash and kick all enter at 0.48, together with the long chord. The crash runs for
    // 2.2 seconds and ends at 2.68, inside the 3.2 second mix.
    Play(mix, synth, Instrument::Bell(),
         {{0.48, 84, 0.3, 0.8}, {0.6, 88, 0.3, 0.8}, {0.72, 91, 0.3, 0.8}, {0.84, 96, 1.0, 0.9}}, 0.4, 0.4);
    mix.Add(synth.Crash(), 0.48, 0.5, 0.0);
    mix.Add(synth.Kick(1.0), 0.48, 0.7, 0.0);
    Finish(mix, EffectPeakDb, path);
}

void RankChime(const std::filesystem::path& path) {
    Synth synth(6);
    MixBus mix(1.5);
    mix.SetEcho(0.15, 0.3);
    Play(mix, synth, Instrument::Bell(), {{0.0, 88, 0.12, 1.0}, {0.13, 93, 0.6, 1.0}}, 0.7, 0.3);
    Finish(mix, EffectPeakDb, path);
}

// One loop of the calibration metronome: a short click, then silence up to exactly half a second,
// so that looping it plays 120 clicks a minute.
void Click(const std::filesystem::path& path) {
    Synth synth(7);
    MixBus mix(0.5);
    Instrument tick = Instrument::Bell();
    tick.decay = 0.02;
    tick.release = 0.02;
    // The tone is over after about 0.05 seconds and no echo is set, so the rest of the half second
    // stays silent.
    mix.Add(synth.Tone(tick, 2093.0, 0.03, 1.0), 0.0, 0.8, 0.0);
    Finish(mix, EffectPeakDb, path);
}

// Rendering with looping on folds the ring-out back onto the start, so the file can repeat without
// a gap.
void Theme(SongStyle style, const std::filesystem::path& path) {
    const Song song = SongComposer(std::move(style)).Compose();
    VorbisWriter(ThemeQuality).Write(SongRenderer::Render(song, true), path);
}

// The minor flag keeps its default of true. Sixteen bars at 112 beats a minute give a loop of
// about 34.3 seconds.
SongStyle TitleTheme() {
    SongStyle style;
    style.bpm = 112;
    style.root = 53; // F minor
    style.progression = {0, 5, 3, 4};
    style.groove = Groove::Drive;
    style.lead = Instrument::SoftLead();
    style.bass = Instrument::Bass();
    style.sections = {{SectionKind::Verse, 8}, {SectionKind::Chorus, 8}};
    style.seed = 112;
    return style;
}

SongStyle BrightResult() {
    SongStyle style;
    style.bpm = 124;
    style.root = 55; // G major
    style.minor = false;
    style.progression = {0, 3, 4, 0};
    style.groove = Groove::House;
    style.lead = Instrument::Lead();
    style.bass = Instrument::Bass();
    style.sections = {{SectionKind::Chorus, 8}};
    style.seed = 124;
    return style;
}

SongStyle CalmResult() {
    SongStyle style;
    style.bpm = 92;
    style.root = 50; // D dorian-ish minor
    style.progression = {0, 3, 5, 4};
    style.groove = Groove::Lounge;
    style.lead = Instrument::SoftLead();
    style.bass = Instrument::Reese();
    style.sections = {{SectionKind::Verse, 8}};
    style.seed = 92;
    return style;
}

} // namespace

// Each theme is a job of its own, while the seven short effects share the last one. The folder is
// captured by value, so jobs may run after the caller's path is gone.
std::vector<std::function<void()>> SoundEffects::Jobs(const std::filesystem::path& folder) {
    return {
        [folder] { Theme(TitleTheme(), folder / "titleBGM.ogg"); },
        [folder] { Theme(CalmResult(), folder / "bcd.ogg"); },
        [folder] { Theme(BrightResult(), folder / "sa.ogg"); },
        [folder] {
            Tap(folder / "chi.ogg");
            Select(folder / "select.ogg");
            Cancel(folder / "cancel.ogg");
            Enter(folder / "enter.ogg");
            FullCombo(folder / "full.ogg");
            RankChime(folder / "piron.ogg");
            Click(folder / "click.ogg");
        },
    };
}
