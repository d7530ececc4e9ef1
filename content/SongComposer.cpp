/*
 * Turns a song style into a list of musical events on a beat grid. Compose walks through the
 * sections with a running bar count: drums, bass and harmony are added bar by bar, the melody once
 * per section because its phrases span several bars, and an outro gets a closing chord. They
 * append to one event list, which is sorted by beat at the end. Tunes and chords are worked out in
 * scale degrees, which Pitch turns into MIDI notes. The melody alone draws random numbers, from a
 * seeded generator, so the same style gives the same song.
 */
#include "SongComposer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Semitones above the root for the seven degrees of natural minor. Pitch indexes both tables with
// Mod(degree, 7), so they need seven entries.
constexpr std::array<int, 7> MinorScale{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> MajorScale{0, 2, 4, 5, 7, 9, 11};
constexpr int StepsPerBar = 16;
constexpr double StepBeats = 0.25;

// Rounds down instead of towards zero, for a positive divisor: -1 over 7 gives -1, where plain
// division gives 0. Degrees below the root need this to land in the octave below.
int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
// Stays in 0 to divisor - 1 for negative values too: -1 over 7 gives 6. Together with FloorDiv it
// splits a degree into octave and scale step.
int Mod(int value, int divisor) {
    return ((value % divisor) + divisor) % divisor;
}

using Rhythm = std::vector<std::pair<int, int>>; // (start, length) in sixteenths over two bars

// Starts must ascend within a rhythm: AddMelody stops at the first note past the section's end and
// treats the last entry as the cadence. The static table outlives the call, so a pointer to it
// stays valid.
const std::vector<Rhythm>& VerseRhythms() {
    static const std::vector<Rhythm> rhythms{
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {16, 4}, {20, 4}, {24, 8}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 4}, {16, 6}, {22, 2}, {24, 6}},
        {{2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}, {16, 4}, {20, 2}, {22, 2}, {24, 8}},
    };
    return rhythms;
}

const std::vector<Rhythm>& ChorusRhythms() {
    static const std::vector<Rhythm> rhythms{
        {{0, 2}, {2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}, {16, 2}, {18, 2}, {20, 2}, {22, 4}, {26, 6}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 2}, {10, 2}, {12, 4}, {16, 3}, {19, 3}, {22, 2}, {24, 8}},
        {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}, {16, 4}, {20, 4}, {24, 4}, {28, 4}},
    };
    return rhythms;
}

const std::vector<Rhythm>& BreakRhythms() {
    static const std::vector<Rhythm> rhythms{
        {{0, 12}, {12, 4}, {16, 16}},
        {{0, 8}, {8, 8}, {16, 12}, {28, 4}},
    };
    return rhythms;
}

Rhythm BuildRhythm() {
    Rhythm eighths;
    for (int s = 0; s < 32; s += 2) {
        eighths.emplace_back(s, 2);
    }
    return eighths;
}

} // namespace

SongComposer::SongComposer(SongStyle style) : style(std::move(style)) {}

// Degree 0 is the root and 7 the same note an octave up. In minor, degree 9 gives root + 12 + 3
// and degree -1 gives root - 12 + 10.
int SongComposer::Pitch(int degree) const {
    const auto& scale = style.minor ? MinorScale : MajorScale;
    return style.root + 12 * FloorDiv(degree, 7) + scale[Mod(degree, 7)];
}

// The bar counts from the start of the song, so the progression runs on across section borders.
// With four chords, bar 5 takes entry 1. The progression must not be empty, as the remainder would
// divide by zero.
int SongComposer::ChordRoot(int bar) const {
    return style.progression[static_cast<std::size_t>(bar) % style.progression.size()];
}

// Compares scale steps without regard to octave: 0, 2 and 4 steps above the chord root are its
// root, third and fifth. For chord root 5, degree 0 gives Mod(-5, 7) = 2, the third.
bool SongComposer::IsChordTone(int degree, int bar) const {
    const int offset = Mod(degree - ChordRoot(bar), 7);
    return offset == 0 || offset == 2 || offset == 4;
}

// Tries below before above at the same distance, so ties go down. Of the offsets outside the
// chord, 1, 3 and 5 drop by one step and 6 rises by one to the next root.
int SongComposer::NearestChordTone(int degree, int bar) const {
    for (int distance = 0; distance < 4; ++distance) {
        if (IsChordTone(degree - distance, bar)) {
            return degree - distance;
        }
        if (IsChordTone(degree + distance, bar)) {
            return degree + distance;
        }
    }
    return degree;
}

Song SongComposer::Compose() const {
    Song song;
    song.style = style;
    // One generator serves the whole song, so adding or changing a melodic section early on alters
    // the tunes of the later ones.
    Rng rng(style.seed);
    int bar = 0;
    for (const Section& section : style.sections) {
        const double firstBeat = bar * 4.0;
        for (int i = 0; i < section.bars; ++i) {
            const double barBeat = (bar + i) * 4.0;
            AddDrums(song, section, i, barBeat);
            AddBass(song, section, bar + i, i, barBeat);
            AddHarmony(song, section, bar + i, i, barBeat);
        }
        AddMelody(song, section, bar, firstBeat, rng);
        if (section.kind == SectionKind::Outro) {
            AddEnding(song, section, (bar + section.bars - 1) * 4.0);
        }
        bar += section.bars;
    }
    song.beats = bar * 4.0;
    // The list is out of order here, since parts were appended one after another. A stable sort
    // keeps events on the same beat in the order they were added.
    std::stable_sort(song.events.begin(), song.events.end(),
                     [](const MusicEvent& a, const MusicEvent& b) { return a.beat < b.beat; });
    return song;
}

void SongComposer::AddDrums(Song& song, const Section& section, int barInSection, double barBeat) const {
    const auto hit = [&](int step, Part part, double velocity) {
        song.events.push_back({barBeat + step * StepBeats, 0.0, part, 0, velocity, section.kind});
    };
    const bool lastBar = barInSection == section.bars - 1;
    // Rounds down, so with five bars the second half starts at bar 2, and a one-bar section counts
    // as second half.
    const bool secondHalf = barInSection >= section.bars / 2;
    std::vector<int> kicks;
    std::vector<int> snares;
    std::vector<int> ghosts;
    // Steps are sixteenths counted from 0, so 4 and 12 are the second and fourth beat. Ghost notes
    // are set for Breaks alone and sound in its chorus.
    switch (style.groove) {
    case Groove::House:
        kicks = {0, 4, 8, 12};
        snares = {4, 12};
        break;
    case Groove::Drive:
        kicks = {0, 6, 8};
        snares = {4, 12};
        break;
    case Groove::Breaks:
        kicks = {0, 10};
        snares = {4, 12};
        ghosts = {7, 15};
        break;
    case Groove::Lounge:
        kicks = {0, 10};
        snares = {4, 12};
        break;
    }
    const Part backbeat = style.groove == Groove::House ? Part::Clap : Part::Snare;
    switch (section.kind) {
    case SectionKind::Intro:
        for (int s = 2; s < StepsPerBar; s += 4) {
            hit(s, Part::Hat, 0.5);
        }
        if (secondHalf && style.groove != Groove::Breaks) {
            for (const int s : kicks) {
                hit(s, Part::Kick, 0.8);
            }
        }
        if (lastBar && style.groove != Groove::Lounge) {
            hit(12, backbeat, 0.7);
            hit(14, backbeat, 0.8);
        }
        break;
    case SectionKind::Verse:
    case SectionKind::Chorus: {
        const bool chorus = section.kind == SectionKind::Chorus;
        if (barInSection % 4 == 0 && (chorus || barInSection == 0)) {
            hit(0, Part::Crash, chorus ? 0.9 : 0.6);
        }
        for (const int s : kicks) {
            hit(s, Part::Kick, s == 0 ? 1.0 : 0.9);
        }
        if (chorus && style.groove == Groove::Drive && barInSection % 2 == 1) {
            hit(14, Part::Kick, 0.8);
        }
        for (const int s : snares) {
            hit(s, backbeat, 0.9);
        }
        if (chorus) {
            for (const int s : ghosts) {
                hit(s, Part::Snare, 0.35);
            }
        }
        // In a Breaks chorus the hats run in sixteenths, otherwise in eighths. The 0.25 velocity
        // below is for odd steps and so applies to the sixteenths alone.
        const int hatStep = (chorus && style.groove == Groove::Breaks) ? 1 : 2;
        for (int s = 0; s < StepsPerBar; s += hatStep) {
            const bool offbeat = s % 4 == 2;
            if (chorus && offbeat && style.groove != Groove::Breaks) {
                hit(s, Part::OpenHat, 0.55);
            } else {
                hit(s, Part::Hat, offbeat ? 0.6 : (s % 2 == 0 ? 0.4 : 0.25));
            }
        }
        if (lastBar && section.bars >= 8) {
            for (const int s : {10, 13, 14}) {
                hit(s, backbeat, 0.75);
            }
        }
        break;
    }
    case SectionKind::Build: {
        const int fromEnd = section.bars - barInSection;
        for (int s = 0; s < StepsPerBar; s += 4) {
            hit(s, Part::Kick, 0.9);
        }
        // The snare roll tightens towards the end: steps 4 and 12 at first, then eighths in the
        // last bar but one, and sixteenths in the last.
        const int roll = fromEnd == 1 ? 1 : (fromEnd == 2 ? 2 : 8);
        for (int s = roll == 8 ? 4 : 0; s < StepsPerBar; s += roll) {
            // Rises over the whole build: with four bars, step 0 of bar 2 gives 0.45 + 0.5 * 32 /
            // 64 = 0.70, and the end stays just under 0.95. The 0.5 comes first so that the
            // division is not done in integers.
            const double rise = 0.45 + 0.5 * (barInSection * StepsPerBar + s) / (section.bars * StepsPerBar);
            hit(s, Part::Snare, rise);
        }
        for (int s = 2; s < StepsPerBar; s += 4) {
            hit(s, Part::Hat, 0.5);
        }
        if (fromEnd == 2) {
            // 8 beats are the last two bars, so the riser ends with the section; a one-bar build
            // gets none.
            song.events.push_back({barBeat, 8.0, Part::Riser, 0, 0.8, section.kind});
        }
        break;
    }
    case SectionKind::Break:
        if (secondHalf) {
            for (int s = 0; s < StepsPerBar; s += 2) {
                hit(s, Part::Hat, s % 4 == 2 ? 0.45 : 0.25);
            }
        }
        if (barInSection == 0) {
            hit(0, Part::Crash, 0.7);
            hit(0, Part::Kick, 0.9);
        }
        break;
    case SectionKind::Outro:
        if (barInSection == 0) {
            hit(0, Part::Crash, 0.9);
        }
        if (!lastBar) {
            for (const int s : kicks) {
                hit(s, Part::Kick, 0.8);
            }
            for (int s = 2; s < StepsPerBar; s += 4) {
                hit(s, Part::Hat, 0.4);
            }
        }
        break;
    }
}

void SongComposer::AddBass(Song& song, const Section& section, int bar, int barInSection,
                           double barBeat) const {
    std::vector<Step> steps;
    switch (style.groove) {
    case Groove::House:
        steps = {{2, 2, 0}, {6, 2, 0}, {10, 2, 0}, {14, 2, 1}};
        break;
    case Groove::Drive:
        steps = {{0, 2, 0}, {2, 2, 0}, {4, 2, 1}, {6, 2, 0}, {8, 2, 0}, {10, 2, 0}, {12, 2, 1}, {14, 2, 0}};
        break;
    case Groove::Breaks:
        steps = {{0, 10, 0}, {10, 6, 0}};
        break;
    case Groove::Lounge:
        steps = {{0, 6, 0}, {6, 2, 0}, {8, 6, 0}, {14, 2, 1}};
        break;
    }
    const bool quiet = section.kind == SectionKind::Break || section.kind == SectionKind::Intro;
    if (quiet || section.kind == SectionKind::Outro) {
        if (section.kind == SectionKind::Intro && barInSection < section.bars / 2) {
            return;
        }
        if (section.kind == SectionKind::Outro && barInSection > 0) {
            return;
        }
        // Break, the second half of an intro and the outro's first bar hold one note for the whole
        // bar in place of the groove.
        steps = {{0, 16, 0}};
    }
    const int root = Pitch(ChordRoot(bar)) - 12;
    for (const Step& step : steps) {
        // Sounding for 90 percent of the step leaves a small gap before the next note: 2
        // sixteenths, 0.5 beats, last 0.45.
        song.events.push_back({barBeat + step.start * StepBeats, step.length * StepBeats * 0.9, Part::Bass,
                               root + 12 * step.octave, quiet ? 0.6 : 0.9, section.kind});
    }
}

void SongComposer::AddHarmony(Song& song, const Section& section, int bar, int barInSection,
                              double barBeat) const {
    const int chord = ChordRoot(bar);
    std::vector<int> tones;
    for (const int offset : {0, 2, 4}) {
        int pitch = Pitch(chord + offset);
        // Folds the chord into root - 3 to root + 9, which keeps successive chords in the same
        // register: root + 14 becomes root + 2. The window spans a full octave, so a pitch lowered
        // by the first loop is not raised again by the second.
        while (pitch > style.root + 9) {
            pitch -= 12;
        }
        while (pitch < style.root - 3) {
            pitch += 12;
        }
        tones.push_back(pitch);
    }
    // Folding can mix up the order; the arpeggio below counts on the tones running from low to
    // high.
    std::sort(tones.begin(), tones.end());
    if (!(section.kind == SectionKind::Outro && barInSection > 0)) {
        for (const int pitch : tones) {
            song.events.push_back({barBeat, 4.0, Part::Pad, pitch, 0.8, section.kind});
        }
    }
    if (section.kind == SectionKind::Chorus) {
        for (const int s : {0, 3, 6, 10, 12}) {
            for (const int pitch : tones) {
                song.events.push_back(
                    {barBeat + s * StepBeats, 0.4, Part::Stab, pitch + 12, 0.6, section.kind});
            }
        }
    }
    const bool arpeggio = section.kind == SectionKind::Build || section.kind == SectionKind::Chorus ||
                          (section.kind == SectionKind::Verse && barInSection >= section.bars / 2) ||
                          (section.kind == SectionKind::Break && barInSection >= section.bars / 2);
    if (arpeggio) {
        const int step = section.kind == SectionKind::Verse ? 2 : 1;
        const std::array<int, 4> order{0, 1, 2, 1};
        for (int s = 0, i = 0; s < StepsPerBar; s += step, ++i) {
            // Low, middle, high, middle, then the same four an octave higher. For i = 6 this is
            // the highest tone, tones[2], plus 24.
            const int pitch = tones[order[i % 4]] + 12 + (i % 8 >= 4 ? 12 : 0);
            song.events.push_back({barBeat + s * StepBeats, 0.2, Part::Arp, pitch, 0.45, section.kind});
        }
    }
}

void SongComposer::AddMelody(Song& song, const Section& section, int firstBar, double firstBeat,
                             Rng& rng) const {
    const std::vector<Rhythm>* library = nullptr;
    double velocity = 0.9;
    switch (section.kind) {
    case SectionKind::Verse:
        library = &VerseRhythms();
        velocity = 0.8;
        break;
    case SectionKind::Chorus:
        library = &ChorusRhythms();
        break;
    case SectionKind::Break:
        library = &BreakRhythms();
        velocity = 0.75;
        break;
    case SectionKind::Build:
    case SectionKind::Intro:
    case SectionKind::Outro:
        break;
    }
    if (section.kind == SectionKind::Build) {
        // The lift: eighths climbing through the chord tones over the last half of the build.
        const int half = section.bars / 2;
        int degree = 2;
        const Rhythm eighths = BuildRhythm();
        for (int phrase = half; phrase + 1 < section.bars; phrase += 2) {
            for (const auto& [start, length] : eighths) {
                const int bar = firstBar + phrase + start / StepsPerBar;
                degree = NearestChordTone(degree + 1, bar);
                song.events.push_back({firstBeat + phrase * 4.0 + start * StepBeats, length * StepBeats * 0.9,
                                       Part::Lead, Pitch(degree) + 12, 0.75, section.kind});
            }
        }
        return;
    }
    if (library == nullptr) {
        return;
    }
    // Two motifs per section; the phrase plan A A B A' makes the tune recognisable.
    const std::size_t pick = static_cast<std::size_t>(rng.Below(static_cast<int>(library->size())));
    const Rhythm& rhythmA = (*library)[pick];
    const Rhythm& rhythmB = (*library)[(pick + 1) % library->size()];
    // A random walk over scale degrees, starting at 4 to 7. Steps of one are listed twice and so
    // come up more often than the wider ones. Leaving 1 to 10 is answered by three degrees back,
    // and as no move is larger than 3, one correction is enough: 10 + 3 = 13 returns to 10.
    const auto contour = [&](const Rhythm& rhythm) {
        std::vector<int> degrees;
        int degree = 4 + rng.Below(4);
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            degrees.push_back(degree);
            static constexpr std::array<int, 8> moves{-2, -1, -1, 1, 1, 2, 3, -3};
            degree += moves[static_cast<std::size_t>(rng.Below(8))];
            if (degree > 10) {
                degree -= 3;
            }
            if (degree < 1) {
                degree += 3;
            }
        }
        return degrees;
    };
    // The contours are drawn once per section, so a motif returns with the same shape. Both calls
    // draw from rng, so swapping them would change the tunes.
    const std::vector<int> shapeA = contour(rhythmA);
    const std::vector<int> shapeB = contour(rhythmB);
    for (int phrase = 0; phrase * 2 < section.bars; ++phrase) {
        const bool useB = phrase % 4 == 2;
        const Rhythm& rhythm = useB ? rhythmB : rhythmA;
        const std::vector<int>& shape = useB ? shapeB : shapeA;
        const bool cadence = phrase % 4 == 3 || (phrase + 1) * 2 >= section.bars;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            const auto [start, length] = rhythm[i];
            const int bar = firstBar + phrase * 2 + start / StepsPerBar;
            // With an odd number of bars the last phrase lies half outside the section and is cut
            // here.
            if (bar >= firstBar + section.bars) {
                break;
            }
            // The second phrase of four repeats A one scale step higher, before strong notes are
            // pulled to the chord.
            int degree = shape[i] + (phrase % 4 == 1 && !useB ? 1 : 0);
            // Notes on a beat or at least a quarter note long must belong to the chord; short ones
            // in between may pass through other degrees.
            const bool strong = start % 4 == 0 || length >= 4;
            if (strong) {
                degree = NearestChordTone(degree, bar);
            }
            if (cadence && i + 1 == rhythm.size()) {
                // Closes on the chord's root, counted from the octave of the current degree:
                // degree 9 over chord 3 gives 7 + 3 = 10.
                degree = 7 * FloorDiv(degree, 7) + ChordRoot(bar);
            }
            song.events.push_back({firstBeat + phrase * 8.0 + start * StepBeats, length * StepBeats * 0.92,
                                   Part::Lead, Pitch(degree) + 12, velocity, section.kind});
        }
    }
}

void SongComposer::AddEnding(Song& song, const Section& section, double barBeat) const {
    // The last bar resolves on the tonic whatever the progression's turn.
    song.events.push_back({barBeat, 0.0, Part::Crash, 0, 1.0, section.kind});
    song.events.push_back({barBeat, 0.0, Part::Kick, 0, 1.0, section.kind});
    // Degree 7 is the tonic an octave up, so the lead ends at root + 24, with the bass at root -
    // 12 and the pads on the tonic triad between them.
    song.events.push_back({barBeat, 3.5, Part::Lead, Pitch(7) + 12, 0.85, section.kind});
    song.events.push_back({barBeat, 4.0, Part::Bass, Pitch(0) - 12, 0.8, section.kind});
    for (const int degree : {0, 2, 4}) {
        song.events.push_back({barBeat, 4.0, Part::Pad, Pitch(degree), 0.9, section.kind});
    }
}
