#pragma once
// The timing of one play's judged notes: how many came early (FAST) or late (SLOW) among the
// judgements other than Perfect, and the mean signed hit error over every judged note.

class HitStats {
public:
    // Notes at least this many, with a mean beyond the tolerance, are worth an offset suggestion.
    static constexpr int SuggestAfterHits = 50;
    static constexpr double SuggestBeyondMs = 10.0;

    void Reset();
    // One judged note: its grade code and its hit error (ms, negative early, positive late).
    void Add(int grade, double errorMs);

    int Fast() const { return fast; }
    int Slow() const { return slow; }
    int Hits() const { return hits; }
    double MeanMs() const { return hits > 0 ? errorSumMs / hits : 0.0; }

    // Whether a play's mean hit error says the audio offset is off.
    static bool SuggestsOffset(int hits, double meanMs);
    // -1 FAST, 1 SLOW, 0 for Perfect and for a hit exactly on the edge.
    static int FastSlowOf(int grade, double errorMs);

private:
    int fast = 0;
    int slow = 0;
    int hits = 0;
    double errorSumMs = 0.0;
};
