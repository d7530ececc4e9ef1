/*
 * Sums the hit errors of the notes added and splits early from late through FastSlowOf.
 */
#include "rules/HitStats.h"

#include "rules/Grades.h"

#include <cmath>

void HitStats::Reset() {
    *this = HitStats();
}

void HitStats::Add(int grade, double errorMs) {
    hits += 1;
    errorSumMs += errorMs;
    const int side = FastSlowOf(grade, errorMs);
    fast += side < 0 ? 1 : 0;
    slow += side > 0 ? 1 : 0;
}

bool HitStats::SuggestsOffset(int hits, double meanMs) {
    // An early mean counts as much as a late one; exactly 10 ms suggests nothing.
    return hits >= SuggestAfterHits && std::abs(meanMs) > SuggestBeyondMs;
}

int HitStats::FastSlowOf(int grade, double errorMs) {
    if (grade == Perfect || errorMs == 0.0) {
        return 0;
    }
    return errorMs < 0.0 ? -1 : 1;
}
