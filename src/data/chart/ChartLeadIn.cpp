/*
 * Works out how long the music must wait for the first listed note.
 */
#include "data/chart/ChartLeadIn.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int EarliestSpawn = 30; // play-clock frame before which no note may spawn
} // namespace

int ChartLeadIn(const std::vector<ChartNote>& notes) {
    if (notes.empty()) {
        return 0;
    }
    const long long first = notes.front().spawnFrame;
    if (first >= EarliestSpawn) {
        return 0;
    }
    if (first >= 0) {
        // A first spawn at 10 gets the full 30 frames, while one at -50 gets 80.
        return EarliestSpawn;
    }
    return static_cast<int>(std::min<long long>(EarliestSpawn - first, INT_MAX));
}
