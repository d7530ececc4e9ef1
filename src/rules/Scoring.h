#pragma once
// The points of a play: what each grade is worth, the combo and its bonus, the penalty of a note that
// leaves unjudged, and at the end the clear bonus and the rank. The one place that says so.
#include "rules/Grades.h"

#include <cstddef>
#include <cstdint>

enum ClearMark : int {
    NoClear = 0,
    FullCombo = 1,
    AllPerfect = 2,
};

class Scoring {
public:
    static constexpr int NotePoints = 1000; // a Perfect; the full scale is this per note

    // A judged note: its points, its count, and the combo it goes on or ends. True when the combo just
    // reached a multiple of the bonus step and earned its bonus.
    bool Add(int grade);
    // A note that left the play area unjudged: a Miss that costs points.
    void AddOut();
    // The end of an update: the longest combo so far, and a score never below 0.
    void EndUpdate();
    void Reset();

    std::int32_t Score() const { return score; }
    std::int32_t Combo() const { return combo; }
    std::int32_t MaxCombo() const { return maxCombo; }
    std::int32_t Count(int index) const { return index >= 0 && index < GradeCount ? counts[index] : 0; }

    // Whether the grade goes on the combo (Perfect, Great, Good).
    static bool IsHit(int grade);
    // The full scale of a chart of this many notes, at most INT_MAX.
    static std::int32_t MaxScore(std::size_t notes);
    // AllPerfect, FullCombo or NoClear from the counts; a chart without notes earns nothing.
    static int ClearMarkOf(const std::int32_t counts[GradeCount], std::size_t notes);
    // The score with the clear mark's bonus (x1.5 all perfect, x1.2 full combo), at most INT_MAX.
    static std::int32_t FinalScore(std::int32_t score, int clearMark);
    // 0 (best) .. 4 from a score and the chart's full scale; all bounds are strict.
    static int RankOf(std::int32_t score, std::int32_t maxScore);
    // The points of the Perfect, Great and Good counts over the full scale, in %; 0 without notes.
    static double AccuracyPercent(int perfect, int great, int good, int notes);

private:
    std::int32_t score = 0;
    std::int32_t combo = 0;
    std::int32_t maxCombo = 0;
    std::int32_t counts[GradeCount] = {};
};
