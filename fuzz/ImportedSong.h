#pragma once
// What every chart reader of the importer must give for any bytes: a chart it keeps lies within the
// game's limits, and the rows built from it are playable.
#include "import/ImportLimits.h"
#include "import/formats/ImportedChart.h"
#include "import/formats/SmFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

inline void CheckImportedCharts(const SourceSong& song) {
    std::vector<std::vector<ChartLine>> charts;
    for (const SourceChart& chart : song.charts) {
        if (!chart.skip.empty()) {
            continue;
        }
        if (ChartLimitProblem(chart) != "" || chart.notes.empty() || chart.level < 1 || chart.level > 99) {
            std::abort();
        }
        SourceChart slotted = chart;
        slotted.slot = 0;
        charts.push_back(BuildChartLines(slotted));
        for (const ChartLine& line : charts.back()) {
            if (line.lane < 0 || line.lane > 3 || line.holdLength < 0 || line.kind < 0 || line.kind > 2) {
                std::abort();
            }
        }
        if (MainTempo(chart.tempo, ImportLongestSongSeconds) < 1) {
            std::abort();
        }
    }
    if (!std::isfinite(SongLength(charts, 0.0))) {
        std::abort();
    }
}

// One input of the .sm or .ssc target.
inline int FuzzSmFile(const std::uint8_t* data, std::size_t size, bool ssc) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SourceSong song = ParseSmFile(text, ssc, ssc ? "song.ssc" : "song.sm");
    AssignSmSlots(song);
    CheckImportedCharts(song);
    return 0;
}
