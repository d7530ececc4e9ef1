#pragma once
#include "data/chart/ChartNote.h"
#include "data/songs/SongInfo.h"

#include <vector>

enum class ChartFileRead {
    Read,
    Unreadable, // the chart file cannot be read
    FarLeadIn   // a note would appear more than LongestChartLeadIn before the song starts
};

// The notes of a song's chart at this difficulty for a play at this speed factor, in `notes`
// (emptied unless Read).
ChartFileRead ReadChartFile(const SongInfo& song, int difficulty, double speedFactor,
                            std::vector<ChartNote>& notes);
