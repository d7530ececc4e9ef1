#pragma once
// Beats of a .sm/.ssc chart to seconds of its music. Beat 0 is heard at -offset seconds; a stop
// holds the scroll after the notes on its beat, a delay before them.
#include "import/sources/SourceSong.h"

#include <string>
#include <vector>

struct BeatValue {
    double beat;
    double value;
};

class SmTiming {
public:
    double offset = 0.0;
    std::vector<BeatValue> bpms;
    std::vector<BeatValue> stops;
    std::vector<BeatValue> delays;
    std::vector<BeatValue> warps;

    // Why these timings cannot be imported ("" when they can): warps, tempos not above 0 or above
    // HighestTempo, numbers that are not finite, lists longer than MostTimingEntries.
    std::string Problem() const;
    // Seconds of the music at which a note on `beat` is hit. Needs Problem() == "".
    double NoteSeconds(double beat) const { return Clock(*this).Seconds(beat); }
    // The tempo from the music's start on, for the song's BPM.
    std::vector<TempoSpan> Tempo() const;

    // NoteSeconds for many beats: built once from the lists in O(n), each answer in O(log n).
    class Clock {
    public:
        explicit Clock(const SmTiming& timing);
        double Seconds(double beat) const;

    private:
        const SmTiming& timing;
        std::vector<double> tempoSeconds; // seconds from beat 0 to where each tempo span ends
        std::vector<double> stopSeconds;  // sums of the first k stops
        std::vector<double> delaySeconds; // sums of the first k delays
    };
};

// "0.000=120.000,64.000=140.5" into pairs sorted by beat; malformed items are left out. Pairs with a
// number that is not finite are kept, unsorted, for Problem() to refuse.
std::vector<BeatValue> ParseBeatValues(const std::string& text);
