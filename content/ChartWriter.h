#pragma once
// Turns a composed piece into the four charts. Notes come only from events the player hears: drum
// hits become red taps, melody notes green taps, long melody notes holds. Each difficulty thins the
// candidates by its grid and minimum spacing; the harder ones add two-lane chords on strong beats.
#include "Song.h"

#include <string>
#include <vector>

struct ChartEntry {
    int hitFrame;   // 1/60 s frames from the start of the music
    int lane;       // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    int kind;       // 0 red tap, 1 hold, 2 green tap
    int holdLength; // frames, holds only
    double speed;   // px per frame
};

class ChartWriter {
public:
    explicit ChartWriter(const Song& song);

    std::vector<ChartEntry> Build(int difficulty) const;
    // The chart file text: one "hitFrame,lane,kind,holdLength,speed" row per note.
    static std::string Format(const std::vector<ChartEntry>& rows);
    // The length the song announces: the play ends with the music.
    double PlaySeconds() const;

private:
    struct Candidate {
        int frame;
        int step; // sixteenth within its bar
        Part part;
        int pitch;
        int lengthFrames;
        double priority;
        SectionKind section;
    };

    int Frame(double beat) const;

    const Song& song;
    std::vector<Candidate> candidates; // in time order
    int medianLeadPitch = 72;
};
