/*
 * Looks a song up in the game folder by title, reads its chart file and pairs the bytes with the
 * hex of the digest ChartIdentity computes. ChartOfReplay builds on ChartOfSong, then compares
 * that digest with the one in the replay's header. The folder is scanned anew on each call, so the
 * result reflects the files as they are now.
 */
#include "online/ChartUpload.h"

#include "data/replay/ChartIdentity.h"
#include "data/songs/SongFolderScan.h"
#include "data/songs/SongPaths.h"
#include "platform/files/DataFiles.h"
#include "platform/net/Encoding.h"

std::optional<ChartUpload> ChartOfSong(const std::string& title, int difficulty, std::string& problem) {
    if (difficulty < 0 || difficulty >= DifficultyCount) {
        problem = "no difficulty " + std::to_string(difficulty);
        return std::nullopt;
    }
    SongFolderScan scan;
    while (scan.Next()) {
        const SongInfo& song = scan.Song();
        // Titles must match exactly, and a song the scan reports with an outcome other than Added
        // is passed over even when its title matches.
        if (scan.Result() != SongFolderScan::Outcome::Added || title != song.title) {
            continue;
        }
        std::vector<std::uint8_t> chart;
        const auto identity = ChartIdentity(song, difficulty);
        if (!identity || !ReadDataFile(SongChartPath(song.title, difficulty), chart)) {
            // The first match decides: without its digest or file the search ends in the message
            // below.
            break;
        }
        return ChartUpload{ToHex(identity->data(), identity->size()),
                           title,
                           difficulty,
                           song.offsetFrames,
                           song.lengthSeconds,
                           std::string(chart.begin(), chart.end())};
    }
    problem = "the chart of \"" + title + "\" (difficulty " + std::to_string(difficulty) + ") is missing";
    return std::nullopt;
}

std::optional<ChartUpload> ChartOfReplay(const ReplayHeader& header, std::string& problem) {
    auto chart = ChartOfSong(header.title, header.difficulty, problem);
    if (chart && chart->hash != ToHex(header.chart.data(), header.chart.size())) {
        problem = "the chart of \"" + header.title + "\" has changed since the replay was recorded";
        return std::nullopt;
    }
    return chart;
}
