#pragma once
// Writes the events of a piece from its style: drums by groove and section, a bass line and chords on
// the progression, arpeggios, and a lead melody built from repeated two-bar motifs. Deterministic for
// a given style (the style's seed drives every choice).
#include "Rng.h"
#include "Song.h"

class SongComposer {
public:
    explicit SongComposer(SongStyle style);
    Song Compose() const;

private:
    struct Step {
        int start;  // sixteenth within the bar (or phrase)
        int length; // sixteenths
        int octave; // bass: octave shift
    };

    int Pitch(int degree) const;
    int ChordRoot(int bar) const;
    bool IsChordTone(int degree, int bar) const;
    int NearestChordTone(int degree, int bar) const;

    void AddDrums(Song& song, const Section& section, int barInSection, double barBeat) const;
    void AddBass(Song& song, const Section& section, int bar, int barInSection, double barBeat) const;
    void AddHarmony(Song& song, const Section& section, int bar, int barInSection, double barBeat) const;
    void AddMelody(Song& song, const Section& section, int firstBar, double firstBeat, Rng& rng) const;
    void AddEnding(Song& song, const Section& section, double barBeat) const;

    SongStyle style;
};
