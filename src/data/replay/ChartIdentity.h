#pragma once
// What a replay was played on: a SHA-256 of the chart file and of the song's fields that move its
// notes (the offset and the length), so a replay is never re-judged against a chart that changed.
#include "data/replay/Replay.h"
#include "data/songs/SongInfo.h"

#include <optional>

// None when the chart file cannot be read.
std::optional<ChartDigest> ChartIdentity(const SongInfo& song, int difficulty);
