#include "import/formats/SmTiming.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {
// Seconds from beat 0 to `beat` under the tempo changes; before the first change its tempo holds.
double Elapsed(const std::vector<BeatValue>& bpms, double beat) {
    if (beat <= 0.0) {
        return beat * 60.0 / bpms.front().value;
    }
    double seconds = 0.0;
    for (std::size_t i = 0; i < bpms.size(); ++i) {
        const double from = i == 0 ? 0.0 : std::max(0.0, bpms[i].beat);
        const double to = std::min(i + 1 < bpms.size() ? bpms[i + 1].beat : beat, beat);
        if (to > from) {
            seconds += (to - from) * 60.0 / bpms[i].value;
        }
    }
    return seconds;
}
} // namespace

std::string SmTiming::Problem() const {
    if (bpms.empty()) {
        return "no tempo";
    }
    for (const BeatValue& bpm : bpms) {
        if (!(bpm.value > 0.0)) {
            return "negative tempo";
        }
    }
    for (const BeatValue& warp : warps) {
        if (warp.value > 0.0) {
            return "warps";
        }
    }
    for (const std::vector<BeatValue>* pauses : {&stops, &delays}) {
        for (const BeatValue& pause : *pauses) {
            if (pause.value < 0.0) {
                return "warps"; // a negative stop skips time just as a warp does
            }
        }
    }
    return "";
}

double SmTiming::NoteSeconds(double beat) const {
    double seconds = -offset + Elapsed(bpms, beat);
    for (const BeatValue& stop : stops) {
        if (stop.beat < beat) {
            seconds += stop.value;
        }
    }
    for (const BeatValue& delay : delays) {
        if (delay.beat <= beat) {
            seconds += delay.value;
        }
    }
    return seconds;
}

std::vector<TempoSpan> SmTiming::Tempo() const {
    std::vector<TempoSpan> tempo;
    for (std::size_t i = 0; i < bpms.size(); ++i) {
        const double start = i == 0 ? -1e9 : NoteSeconds(bpms[i].beat);
        tempo.push_back({start, bpms[i].value});
    }
    return tempo;
}

std::vector<BeatValue> ParseBeatValues(const std::string& text) {
    std::vector<BeatValue> values;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        char* end = nullptr;
        const std::string beatText = item.substr(0, equals);
        const double beat = std::strtod(beatText.c_str(), &end);
        if (end == beatText.c_str()) {
            continue;
        }
        const std::string valueText = item.substr(equals + 1);
        const double value = std::strtod(valueText.c_str(), &end);
        if (end == valueText.c_str()) {
            continue;
        }
        values.push_back({beat, value});
    }
    std::stable_sort(values.begin(), values.end(),
                     [](const BeatValue& a, const BeatValue& b) { return a.beat < b.beat; });
    return values;
}
