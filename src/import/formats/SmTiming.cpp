/*
 * Turns beats into seconds as a sum of the time spent at each tempo and the pauses already passed.
 * ParseBeatValues gives sorted lists, Problem refuses those the arithmetic cannot handle, and
 * Clock adds up running totals once so that a question needs only binary searches. Clock checks
 * nothing itself and reads the first tempo unasked, so Problem has to return "" before it is used.
 * It also keeps a reference to its SmTiming, which must outlive it unchanged.
 */
#include "import/formats/SmTiming.h"

#include "import/ImportLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Where tempo span i starts counting: spans before beat 0 count from 0.
double SpanStart(const std::vector<BeatValue>& bpms, std::size_t i) {
    return i == 0 ? 0.0 : std::max(0.0, bpms[i].beat);
}

std::vector<double> RunningSums(const std::vector<BeatValue>& values) {
    std::vector<double> sums{0.0};
    sums.reserve(values.size() + 1);
    for (const BeatValue& value : values) {
        sums.push_back(sums.back() + value.value);
    }
    return sums;
}

bool Finite(const std::vector<BeatValue>& values) {
    return std::all_of(values.begin(), values.end(),
                       [](const BeatValue& v) { return std::isfinite(v.beat) && std::isfinite(v.value); });
}

bool ByBeat(const BeatValue& a, double beat) {
    return a.beat < beat;
}

} // namespace

std::string SmTiming::Problem() const {
    if (!std::isfinite(offset)) {
        return "the offset is not a finite number";
    }
    for (const std::vector<BeatValue>* list : {&bpms, &stops, &delays, &warps}) {
        if (list->size() > MostTimingEntries) {
            return "more than " + std::to_string(MostTimingEntries) + " timing changes of one kind";
        }
        // Has to come before the comparisons below, which a NaN pause would pass. It also vouches
        // for the order, as ParseBeatValues sorts only finite lists.
        if (!Finite(*list)) {
            return "timing with a number that is not finite";
        }
    }
    if (bpms.empty()) {
        return "no tempo";
    }
    for (const BeatValue& bpm : bpms) {
        if (!(bpm.value > 0.0)) {
            return "negative tempo";
        }
        if (bpm.value > HighestTempo) {
            return "a tempo above " + std::to_string(static_cast<int>(HighestTempo)) + " BPM";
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

SmTiming::Clock::Clock(const SmTiming& timing)
    : timing(timing), stopSeconds(RunningSums(timing.stops)), delaySeconds(RunningSums(timing.delays)) {
    const std::vector<BeatValue>& bpms = timing.bpms;
    tempoSeconds.reserve(bpms.size());
    double seconds = 0.0;
    for (std::size_t i = 0; i + 1 < bpms.size(); ++i) {
        const double from = SpanStart(bpms, i);
        // A span that ends by beat 0 adds nothing but still gets its entry, which keeps the
        // indices in step with bpms. For 0=120 and 64=140.5 the only entry is 64 * 60 / 120 = 32
        // seconds; the last tempo has no end.
        if (bpms[i + 1].beat > from) {
            seconds += (bpms[i + 1].beat - from) * 60.0 / bpms[i].value;
        }
        tempoSeconds.push_back(seconds);
    }
}

double SmTiming::Clock::Seconds(double beat) const {
    const std::vector<BeatValue>& bpms = timing.bpms;
    double elapsed = 0.0;
    if (beat <= 0.0) {
        elapsed = beat * 60.0 / bpms.front().value;
    } else {
        // The span the beat lies in: the last whose next change is not after it.
        const auto after = std::upper_bound(bpms.begin() + 1, bpms.end(), beat,
                                            [](double b, const BeatValue& v) { return b < v.beat; });
        // The search starts at the second tempo, so this cannot fall below 0.
        const auto span = static_cast<std::size_t>(after - bpms.begin()) - 1;
        elapsed = span == 0 ? 0.0 : tempoSeconds[span - 1];
        const double from = SpanStart(bpms, span);
        if (beat > from) {
            elapsed += (beat - from) * 60.0 / bpms[span].value;
        }
    }
    // A stop on the beat itself is left out and a delay on it is counted, hence the two kinds of
    // search. At 120 BPM and offset 0, a stop 4=0.5 and a delay 4=0.25 put beat 4 at 2 + 0.25 =
    // 2.25 seconds and beat 5 at 2.5 + 0.75 = 3.25.
    const auto stopsBefore = std::lower_bound(timing.stops.begin(), timing.stops.end(), beat, ByBeat);
    const auto delaysUpTo = std::upper_bound(timing.delays.begin(), timing.delays.end(), beat,
                                             [](double b, const BeatValue& v) { return b < v.beat; });
    return -timing.offset + elapsed +
           stopSeconds[static_cast<std::size_t>(stopsBefore - timing.stops.begin())] +
           delaySeconds[static_cast<std::size_t>(delaysUpTo - timing.delays.begin())];
}

std::vector<TempoSpan> SmTiming::Tempo() const {
    const Clock clock(*this);
    std::vector<TempoSpan> tempo;
    for (std::size_t i = 0; i < bpms.size(); ++i) {
        const double start = i == 0 ? -1e9 : clock.Seconds(bpms[i].beat);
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
    // Sorting needs a strict order, which NaN breaks. A stable sort keeps tempos of one beat in
    // file order, and Clock goes by the last of them.
    if (Finite(values)) {
        std::stable_sort(values.begin(), values.end(),
                         [](const BeatValue& a, const BeatValue& b) { return a.beat < b.beat; });
    }
    return values;
}
