#pragma once
// How one play ended: its counts and score with the clear bonus and the rank, and the timing of its
// judged notes. What the result screen shows, the replay states and the tools print.
#include "data/practice/Practice.h"
#include "data/replay/Replay.h"
#include "rules/Grades.h"

#include <cstdint>
#include <string>

class Scoring;
class HitStats;

struct PlayOutcome {
    int notes = 0;
    std::int32_t counts[GradeCount] = {};
    std::int32_t maxCombo = 0;
    std::int32_t score = 0; // before the clear bonus
    int clearMark = 0;
    std::int32_t finalScore = 0;
    int rank = 0;
    int fast = 0;
    int slow = 0;
    int hits = 0;
    double meanOffsetMs = 0.0;

    static PlayOutcome Of(const Scoring& scoring, const HitStats& hitStats, std::size_t notes);
    // The clear mark, the final score and the rank from the notes, the counts and the score.
    void Settle();
    double AccuracyPercent() const;
    ReplayResult ToReplayResult() const;
    // One JSON object on one line; a practice play also names its rate, section ("from"/"to" in ms,
    // "to" null for the song's end, and "loop") and modifiers.
    std::string Json(const std::string& title, int difficulty, double speed, const Practice& practice) const;
};
