/*
 * Turns a parsed source chart into rows of the game's chart file and works out the song's tempo
 * and length. ChartLimitProblem runs on the source notes first, because its limits keep the later
 * frame arithmetic in range. BuildChartLines then rounds times to frames and drops notes that
 * collide, ChartText prints the rows, and SongLength reads the rows of several charts together.
 * SongLength relies on the time order that BuildChartLines leaves.
 */
#include "import/formats/ImportedChart.h"

#include "core/FrameRate.h"
#include "import/ImportLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {
constexpr int Travel = 320; // px from the centre to a lane's edge
constexpr double SlowestSpeedFactor = 0.75;
constexpr int EarliestSpawn = 30; // the play scene's lead-in keeps spawns from this frame on
constexpr int EndClearance = 120; // frames after the last tail: a missed note leaves and counts

int Frame(double seconds) {
    return static_cast<int>(std::lround(seconds * FramesPerSecond));
}

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// Frames of waiting to add before the music so that the first note spawns at EarliestSpawn or
// later. At speed 3 the travel takes 106 frames: a hit at 136 spawns at 30 and needs nothing, a
// hit at 120 spawns at 14 and gets 30, and a hit at 100 would spawn at -6 and gets 36, which puts
// its spawn at exactly 30.
int LeadIn(int firstHitFrame, double speed) {
    const long long first = firstHitFrame - static_cast<long long>(Travel / speed);
    return first >= EarliestSpawn ? 0 : first >= 0 ? EarliestSpawn : static_cast<int>(EarliestSpawn - first);
}
} // namespace

std::string ChartLimitProblem(const SourceChart& chart) {
    if (chart.notes.size() > MostChartNotes) {
        return "more than " + std::to_string(MostChartNotes) + " notes";
    }
    // The earliest hit that still starts within the lead-in limit, whatever the difficulty and scroll.
    const double earliest =
        -(ImportLongestLeadIn - EarliestSpawn - Travel / (SlotSpeed[0] * SlowestSpeedFactor)) /
        FramesPerSecond;
    for (const SourceNote& note : chart.notes) {
        for (const double at : {note.start, note.end}) {
            // This test goes first because a NaN would pass both comparisons below.
            if (!std::isfinite(at)) {
                return "a note time that is not a finite number";
            }
            if (at > ImportLongestSongSeconds) {
                return "a note at " + SecondsText(at) + ", after the longest song (" +
                       SecondsText(ImportLongestSongSeconds) + ")";
            }
            if (at < earliest) {
                return "a note at " + SecondsText(at) +
                       ", so early that the play would wait more than ten minutes for the music";
            }
        }
    }
    return "";
}

std::vector<ChartLine> BuildChartLines(const SourceChart& chart) {
    const double speed = SlotSpeed[std::clamp(chart.slot, 0, 3)];
    std::vector<ChartLine> lines;
    // The start value lies far below zero because hits may have negative frames, and those must
    // find their lane free too.
    int busyUntil[4] = {-1000000, -1000000, -1000000, -1000000}; // last frame each lane is taken
    std::vector<SourceNote> notes = chart.notes;
    // Compares frames, not seconds, since two source times can round to one frame. With the hold
    // first, a tap on the same lane and frame is the one dropped.
    std::stable_sort(notes.begin(), notes.end(), [](const SourceNote& a, const SourceNote& b) {
        return Frame(a.start) < Frame(b.start) || (Frame(a.start) == Frame(b.start) && a.hold && !b.hold);
    });
    for (const SourceNote& note : notes) {
        const int lane = ColumnLane[std::clamp(note.column, 0, 3)];
        const int hit = Frame(note.start);
        // The tail's own frame still counts as taken: after a hold from 100 with length 20, the
        // lane is free again from 121.
        if (hit <= busyUntil[lane]) {
            continue;
        }
        const int length = note.hold ? Frame(note.end) - hit : 0;
        if (length > 0) {
            lines.push_back({hit, lane, 1, length, speed});
            busyUntil[lane] = hit + length;
        } else {
            lines.push_back({hit, lane, note.offBeat ? 2 : 0, 0, speed});
            busyUntil[lane] = hit;
        }
    }
    // The first sort left notes of one frame in hold and source order; this one orders them by
    // lane.
    std::stable_sort(lines.begin(), lines.end(), [](const ChartLine& a, const ChartLine& b) {
        return a.hitFrame < b.hitFrame || (a.hitFrame == b.hitFrame && a.lane < b.lane);
    });
    return lines;
}

std::string ChartText(const std::vector<ChartLine>& lines, const std::string& source) {
    std::string text = "// imported from " + source + "\n";
    char row[96];
    for (const ChartLine& line : lines) {
        std::snprintf(row, sizeof row, "%d,%d,%d,%d,%g\n", line.hitFrame, line.lane, line.kind,
                      line.holdLength, line.speed);
        text += row;
    }
    return text;
}

// Adds up the seconds of each rounded tempo, so a tempo that returns later is counted as one. With
// 120 BPM from the start, 180 BPM from 30 s and a length of 100 s, 120 gets 30 s and 180 gets 70 s
// and wins. On a tie the lower tempo wins, as the map runs upwards. When no span covers any time,
// the first tempo is returned, and 120 when there is none.
int MainTempo(const std::vector<TempoSpan>& tempo, double seconds) {
    std::map<long, double> covered; // rounded tempo -> seconds
    for (std::size_t i = 0; i < tempo.size(); ++i) {
        const double from = std::max(0.0, tempo[i].start);
        const double to = std::min(seconds, i + 1 < tempo.size() ? tempo[i + 1].start : seconds);
        covered[std::lround(tempo[i].bpm)] += std::max(0.0, to - from);
    }
    long best = tempo.empty() ? 120 : std::lround(tempo.front().bpm);
    double longest = 0.0;
    for (const auto& [bpm, time] : covered) {
        if (time > longest) {
            best = bpm;
            longest = time;
        }
    }
    return static_cast<int>(std::max(best, 1L)); // a tempo below 1 BPM would read as no tempo
}

double SongLength(const std::vector<std::vector<ChartLine>>& charts, double musicSeconds) {
    long long frames = 0;
    for (const std::vector<ChartLine>& lines : charts) {
        if (lines.empty()) {
            continue;
        }
        int lastEnd = 0;
        for (const ChartLine& line : lines) {
            lastEnd = std::max(lastEnd, line.hitFrame + line.holdLength);
        }
        // The slowest scroll has the longest travel and so the longest lead-in. The front row has
        // the earliest hit because the rows are sorted.
        const int leadIn = LeadIn(lines.front().hitFrame, lines.front().speed * SlowestSpeedFactor);
        frames = std::max<long long>(frames, static_cast<long long>(lastEnd) + leadIn + EndClearance);
    }
    // Tenths of a second, rounded up, so the written text is never shorter than needed.
    const double needed = std::ceil(static_cast<double>(frames) / FramesPerSecond * 10.0 + 1e-9) / 10.0;
    return std::max(needed, std::ceil(musicSeconds * 10.0) / 10.0);
}
