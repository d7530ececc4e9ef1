#include "data/practice/PracticeChart.h"

#include "core/FrameRate.h"
#include "data/chart/ChartLeadIn.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int SectionLeadFrames = 120;    // the section starts two seconds before its first note
constexpr double TailOutDistance = 310.0; // px past the edge at which a hold's tail leaves the play
constexpr int SectionTailFrames = 120;    // two seconds more once the last note of a section has left

// Frames the note travels before its hit frame (what the loader subtracted from the hit frame).
long long Travel(const ChartNote& note) {
    return static_cast<long long>(-std::trunc(-HitDistance / note.speed));
}

long long Scaled(long long frames, double rate) {
    return std::llround(static_cast<double>(frames) / rate);
}

int ClampInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

PracticePlan TransformChart(std::vector<ChartNote>& notes, int songEndFrame, const Practice& practice) {
    const double rate = practice.Rate();
    const long long fromFrame = std::llround(practice.fromMs / MsPerFrame);
    const long long toFrame = practice.toMs >= 0 ? std::llround(practice.toMs / MsPerFrame) : LLONG_MAX;
    const std::array<int, 4> lanes = practice.LaneMap();

    // Hit frames on the stretched music, notes outside the section left out.
    std::vector<ChartNote> kept;
    std::vector<long long> hits;
    for (const ChartNote& note : notes) {
        const long long hit = static_cast<long long>(note.spawnFrame) + Travel(note);
        if (hit < fromFrame || hit >= toFrame) {
            continue;
        }
        ChartNote moved = note;
        moved.holdLength = static_cast<std::int32_t>(Scaled(note.holdLength, rate));
        if (note.lane >= 0 && note.lane < 4) {
            moved.lane = static_cast<std::int8_t>(lanes[note.lane]);
        }
        kept.push_back(moved);
        hits.push_back(Scaled(hit, rate));
    }

    const long long songEnd = Scaled(songEndFrame, rate);
    long long start = 0;
    long long end = songEnd;
    if (practice.HasSection()) {
        start = hits.empty() ? Scaled(fromFrame, rate)
                             : std::max(0LL, *std::min_element(hits.begin(), hits.end()) - SectionLeadFrames);
        end = practice.toMs >= 0 ? Scaled(toFrame, rate) : songEnd;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const long long gone = hits[i] + std::max(kept[i].holdLength, 0) +
                                   static_cast<long long>(std::ceil(TailOutDistance / kept[i].speed));
            end = std::max(end, gone + SectionTailFrames);
        }
        end = std::min(end, songEnd);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].spawnFrame = ClampInt(hits[i] - start - Travel(kept[i]));
    }
    notes = std::move(kept);

    PracticePlan plan{};
    plan.leadIn = ChartLeadIn(notes);
    // The play ends where the section's music does, on the play clock as a whole song would.
    plan.endFrame = ClampInt(practice.HasSection() ? end - start + plan.leadIn : end);
    plan.musicFromMs = ClampInt(std::llround(static_cast<double>(start) * rate * MsPerFrame));
    plan.musicLengthMs = practice.HasSection()
                             ? ClampInt(std::llround(static_cast<double>(end - start) * rate * MsPerFrame))
                             : -1;
    return plan;
}

PracticePlan TransformSongChart(std::vector<ChartNote>& notes, double songSeconds, const Practice& practice) {
    const double frames = std::min(songSeconds * FramesPerSecond, static_cast<double>(INT_MAX));
    return TransformChart(notes, static_cast<int>(frames), practice);
}
