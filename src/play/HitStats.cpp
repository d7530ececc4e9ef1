/*
 * Tallies the timing of judged notes, tells whether their mean error calls for an offset
 * suggestion, and turns grade counts into an accuracy percentage.
 */
#include "play/HitStats.h"

#include "play/Note.h"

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
    return hits >= SuggestAfterHits && std::abs(meanMs) > SuggestBeyondMs;
}

int HitStats::FastSlowOf(int grade, double errorMs) {
    if (grade == Perfect || errorMs == 0.0) {
        return 0;
    }
    return errorMs < 0.0 ? -1 : 1;
}

double HitStats::AccuracyPercent(int perfect, int great, int good, int notes) {
    if (notes <= 0) {
        return 0.0;
    }
    // 8 Perfect, 1 Great and 1 Good of 10 notes give 8600 of 10000 points, so 86 percent.
    const double points = 1000.0 * perfect + 500.0 * great + 100.0 * good;
    return points / (1000.0 * notes) * 100.0;
}
