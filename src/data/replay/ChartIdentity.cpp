/*
 * Reads the chart file of one difficulty and digests it with the song's offset and length; a
 * difficulty out of range gives none before a path is built.
 */
#include "data/replay/ChartIdentity.h"

#include "data/replay/ChartDigest.h"
#include "data/songs/SongPaths.h"
#include "platform/files/DataFiles.h"

#include <vector>

std::optional<ChartDigest> ChartIdentity(const SongInfo& song, int difficulty) {
    if (difficulty < 0 || difficulty >= DifficultyCount) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> chart;
    if (!ReadDataFile(SongChartPath(song.title, difficulty), chart)) {
        return std::nullopt;
    }
    return DigestOfChart(chart.data(), chart.size(), song.offsetFrames, song.lengthSeconds);
}
