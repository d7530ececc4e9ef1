#pragma once
#include "core/FrameRate.h"
#include "data/chart/ChartNote.h"

#include <vector>

// Ten minutes of waiting before the music starts is no chart anyone can play: such a chart does not start.
constexpr int LongestChartLeadIn = 10 * 60 * FramesPerSecond;

// Frames of lead-in before the music of a loaded chart starts, from the first note of the list
// (the chart's first row, not its earliest note), so that no note spawns before play-clock 30.
// An empty chart needs none.
int ChartLeadIn(const std::vector<ChartNote>& notes);
