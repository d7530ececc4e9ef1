#include "play/ClickOffsets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double NormalMadScale = 1.4826; // the median absolute deviation of a normal scatter, in σ

double Median(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    if (n == 0) {
        return 0.0;
    }
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double value : values) {
        sum += value;
    }
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double Spread(const std::vector<double>& values) {
    const double mean = Mean(values);
    double squares = 0.0;
    for (const double value : values) {
        squares += (value - mean) * (value - mean);
    }
    return values.empty() ? 0.0 : std::sqrt(squares / static_cast<double>(values.size()));
}

std::vector<double> Within(const std::vector<double>& values, double centre, double window) {
    std::vector<double> kept;
    for (const double value : values) {
        if (std::abs(value - centre) <= window) {
            kept.push_back(value);
        }
    }
    return kept;
}

} // namespace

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
    return Median(Sorted());
}

// A press that slipped far from the others says nothing about the player's ears. The median absolute
// deviation finds such presses without being pulled by them; a second look around the mean and
// standard deviation of the rest takes back a good press that the rough first window cut off.
std::vector<double> ClickOffsets::Kept() const {
    const double median = MedianMs();
    std::vector<double> deviations;
    for (const double offset : offsets) {
        deviations.push_back(std::abs(offset - median));
    }
    std::sort(deviations.begin(), deviations.end());
    const std::vector<double> rough = Within(
        offsets, median, std::max(StrayDeviations * NormalMadScale * Median(deviations), StrayFloorMs));
    return Within(offsets, Mean(rough), std::max(KeepDeviations * Spread(rough), StrayFloorMs));
}

double ClickOffsets::OffsetMs() const {
    return Mean(Kept());
}

double ClickOffsets::SpreadMs() const {
    return Spread(Kept());
}

ClickOffsets::Verdict ClickOffsets::Judge() const {
    if (StrayCount() > MostStrays) {
        return Verdict::Strays;
    }
    return SpreadMs() <= SteadyWithinMs ? Verdict::Steady : Verdict::Scattered;
}
