#pragma once
// What an import accepts: the game's own limits, so that nothing is imported that the game then
// leaves out or cannot start, and caps that keep one import's time and memory bounded whatever a
// song folder or pack holds. Anything beyond is skipped with its reason.
#include "data/chart/ChartLeadIn.h"
#include "data/songs/SongFolderScan.h"

#include <cstddef>

inline constexpr double ImportLongestSongSeconds = SongFolderScan::LongestSongSeconds;
inline constexpr int ImportLongestLeadIn = LongestChartLeadIn; // frames
inline constexpr std::size_t MostTimingEntries = 10000;        // of each timing list of a chart
inline constexpr std::size_t MostChartNotes = 50000;           // half an hour at 27 notes a second
inline constexpr double HighestTempo = 100000.0;               // BPM
inline constexpr double HighestMeter = 1000.0;                 // meters above 99 read as 99
inline constexpr std::size_t MostSetCharts = 64;               // .osu files of one set
inline constexpr std::size_t MostSetChartBytes = std::size_t{32} * 1024 * 1024; // all of them
