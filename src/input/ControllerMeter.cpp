#include "input/ControllerMeter.h"

#include <algorithm>
#include <cmath>

void ControllerMeter::Add(const PadEvent& event) {
    Track& track = tracks[event.device];
    ControllerFigures& figures = track.figures;
    if (track.lastEventMs >= 0 && event.timeMs > track.lastEventMs) {
        track.gaps.push_back(event.timeMs - track.lastEventMs);
        if (track.gaps.size() > GapsKept) {
            track.gaps.pop_front();
        }
    }
    track.lastEventMs = event.timeMs;
    if (!event.down) {
        const auto pressed = track.downAt.find(event.control);
        if (pressed != track.downAt.end()) {
            figures.chatters += event.timeMs - pressed->second < ChatterWithinMs ? 1 : 0;
            track.downAt.erase(pressed);
        }
        track.upAt[event.control] = event.timeMs;
        Measure(track);
        return;
    }
    const auto released = track.upAt.find(event.control);
    figures.chatters +=
        released != track.upAt.end() && event.timeMs - released->second < ChatterWithinMs ? 1 : 0;
    track.downAt[event.control] = event.timeMs;
    figures.presses += 1;
    if (track.lastPressMs >= 0 && track.lastPressControl != event.control &&
        event.timeMs - track.lastPressMs < ChordWithinMs) {
        figures.chordSplitMs = event.timeMs - track.lastPressMs;
    }
    track.lastPressMs = event.timeMs;
    track.lastPressControl = event.control;
    track.recentPresses.push_back(event.timeMs);
    while (event.timeMs - track.recentPresses.front() >= 1000) {
        track.recentPresses.pop_front();
    }
    figures.pressesPerSecond =
        std::max(figures.pressesPerSecond, static_cast<int>(track.recentPresses.size()));
    Measure(track);
}

// A controller reports in fixed slots, so every gap between its events is a whole number of them: the
// report interval is the longest slot the gaps fit within an eighth of it (gaps a human makes fit a
// slot only by a quarter, on average), and the jitter how far they miss it.
void ControllerMeter::Measure(Track& track) {
    if (track.gaps.size() < GapsNeeded) {
        return;
    }
    for (int slot = LongestSlotMs; slot >= 1; --slot) {
        double stray = 0.0;
        for (const int gap : track.gaps) {
            stray += std::abs(gap - std::round(static_cast<double>(gap) / slot) * slot);
        }
        stray /= static_cast<double>(track.gaps.size());
        if (stray <= slot / 8.0) {
            track.figures.reportIntervalMs = slot;
            track.figures.jitterMs = stray;
            return;
        }
    }
}

ControllerFigures ControllerMeter::Of(int device) const {
    const auto found = tracks.find(device);
    return found != tracks.end() ? found->second.figures : ControllerFigures{};
}
