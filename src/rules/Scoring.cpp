/*
 * Keeps the running score, combo and counts of a play, and holds the formulas for its clear mark,
 * final score, rank and accuracy. Add and AddOut change the tally note by note; EndUpdate must
 * follow them in each update to record the best combo and lift a negative score to zero.
 */
#include "rules/Scoring.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int ComboBonusEvery = 100;
constexpr int ComboBonus = 10000;
constexpr int OutPenalty = 500;
constexpr double AllPerfectBonus = 1.5;
constexpr double FullComboBonus = 1.2;

// Points of a grade, by its index.
constexpr int GradePoints[GradeCount] = {Scoring::NotePoints, 500, 100, 0, -200};
} // namespace

bool Scoring::IsHit(int grade) {
    return grade == Perfect || grade == Great || grade == Good;
}

// The grade must be a valid one, since it picks the table entry. The bonus falls on combos of 100,
// 200 and so on.
bool Scoring::Add(int grade) {
    score += GradePoints[IndexOfGrade(grade)];
    counts[IndexOfGrade(grade)] += 1;
    if (!IsHit(grade)) {
        combo = 0;
        return false;
    }
    combo += 1;
    if (combo % ComboBonusEvery != 0) {
        return false;
    }
    score += ComboBonus;
    return true;
}

void Scoring::AddOut() {
    // Counted as a Miss, but costs 500 instead of a judged Miss's 200.
    score -= OutPenalty;
    combo = 0;
    counts[MissIndex] += 1;
}

void Scoring::EndUpdate() {
    maxCombo = std::max(maxCombo, combo);
    // The floor waits until here so that gains offset losses within an update: 100, less 500 for a
    // note left out, plus 500 for a Great, stays 100.
    score = std::max(score, 0);
}

void Scoring::Reset() {
    *this = Scoring();
}

std::int32_t Scoring::MaxScore(std::size_t notes) {
    const auto scale = static_cast<long long>(notes) * NotePoints;
    return static_cast<std::int32_t>(std::min<long long>(scale, INT_MAX));
}

int Scoring::ClearMarkOf(const std::int32_t counts[GradeCount], std::size_t notes) {
    // An empty chart would otherwise pass as all perfect, 0 being equal to 0.
    if (notes == 0) {
        return NoClear;
    }
    if (static_cast<std::size_t>(counts[PerfectIndex]) == notes) {
        return AllPerfect;
    }
    return counts[BadIndex] + counts[MissIndex] == 0 ? FullCombo : NoClear;
}

std::int32_t Scoring::FinalScore(std::int32_t score, int clearMark) {
    const double factor = clearMark == AllPerfect  ? AllPerfectBonus
                          : clearMark == FullCombo ? FullComboBonus
                                                   : 1.0;
    const double product = score * factor;
    return product >= INT_MAX ? INT_MAX : static_cast<std::int32_t>(product);
}

int Scoring::RankOf(std::int32_t score, std::int32_t maxScore) {
    static constexpr double Bounds[] = {0.9, 0.8, 0.6, 0.4};
    const double s = score;
    const double m = maxScore;
    for (int rank = 0; rank < 4; ++rank) {
        // Strictly above the bound: 90000 of 100000 gives rank 1, not 0.
        if (s > Bounds[rank] * m) {
            return rank;
        }
    }
    return 4;
}

double Scoring::AccuracyPercent(int perfect, int great, int good, int notes) {
    if (notes <= 0) {
        return 0.0;
    }
    // Bad and Miss lower the accuracy only through the note count.
    const double points = 1.0 * GradePoints[PerfectIndex] * perfect + 1.0 * GradePoints[GreatIndex] * great +
                          1.0 * GradePoints[GoodIndex] * good;
    return points / (1.0 * NotePoints * notes) * 100.0;
}
