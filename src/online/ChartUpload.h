#pragma once
// What the score server needs to re-judge a replay: the chart file it was played on and the song
// fields its digest covers, found in this game folder.
#include "data/replay/Replay.h"

#include <optional>
#include <string>

struct ChartUpload {
    std::string hash; // hex of the chart's digest
    std::string title;
    int difficulty = 0;
    int offsetFrames = 0;
    double lengthSeconds = 0;
    std::string chart;
};

// None, with the reason, when the song or its chart is missing or has changed since the play.
std::optional<ChartUpload> ChartOfReplay(const ReplayHeader& header, std::string& problem);
// The chart of a song in this folder by title and difficulty, as it is now.
std::optional<ChartUpload> ChartOfSong(const std::string& title, int difficulty, std::string& problem);
