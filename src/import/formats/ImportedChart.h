#pragma once
// A source chart as rows of our chart files.
#include "import/sources/SourceSong.h"

#include <string>
#include <vector>

struct ChartLine {
    int hitFrame;
    int lane;
    int kind; // 0 tap, 1 hold, 2 tap of the second colour
    int holdLength;
    double speed;
};

// Source columns from left to right lie under the fingers of the lanes' keys D, F, J, K: the two
// left columns are the left lanes (outer bottom, inner top), the two right ones the right lanes.
inline constexpr int ColumnLane[4] = {2, 0, 1, 3};
// Pixels per frame at speed x1: what the game's own songs use for each difficulty, so a note travels
// from the centre to its edge in 80, 64, 53 and 45 frames.
inline constexpr double SlotSpeed[4] = {4.0, 5.0, 6.0, 7.0};

// Why a chart as read from its source cannot become one the game plays ("" when it can): more notes
// than MostChartNotes, a note time that is not finite or lies beyond the song's longest length, or a
// first note so early that the lead-in would pass the game's limit at the slowest scroll.
std::string ChartLimitProblem(const SourceChart& chart);

// Rows in time order. A hold shorter than one frame is a tap; a note that falls on a lane already
// taken at that frame or inside a hold of that lane is dropped, as nobody could play it.
std::vector<ChartLine> BuildChartLines(const SourceChart& chart);

// The file text of a chart.
std::string ChartText(const std::vector<ChartLine>& lines, const std::string& source);

// The tempo that lasts longest between 0 and `seconds`, rounded.
int MainTempo(const std::vector<TempoSpan>& tempo, double seconds);

// The song length, in seconds, that lets every note of the charts be spawned, judged and counted
// before the play ends even at the slowest scroll, and that is no shorter than the music.
double SongLength(const std::vector<std::vector<ChartLine>>& charts, double musicSeconds);
