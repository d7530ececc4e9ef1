#include "play/ClickOffsets.h"

#include <algorithm>
#include <cmath>

bool ClickOffsets::AddPress(double clickTimeMs) {
    if (Done()) {
        return false;
    }
    const double nearestClick = std::max(std::round(clickTimeMs / ClickPeriodMs), 0.0) * ClickPeriodMs;
    const double offset = clickTimeMs - nearestClick;
    if (std::abs(offset) > FarthestMs) {
        return false;
    }
    offsets.push_back(offset);
    return true;
}

std::vector<double> ClickOffsets::Sorted() const {
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

double ClickOffsets::MedianMs() const {
    const std::vector<double> sorted = Sorted();
    const std::size_t n = sorted.size();
    if (n == 0) {
        return 0.0;
    }
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

double ClickOffsets::SpreadMs() const {
    const std::vector<double> sorted = Sorted();
    // A tenth of the presses at either end, rounded down, so at least 80 % are judged.
    const std::size_t cut = sorted.size() / 10;
    const double median = MedianMs();
    double spread = 0.0;
    for (std::size_t i = cut; i + cut < sorted.size(); ++i) {
        spread = std::max(spread, std::abs(sorted[i] - median));
    }
    return spread;
}
