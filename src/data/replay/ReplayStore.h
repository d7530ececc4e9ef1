#pragma once
// The replays kept in dat/replay: the replay of each best score ("<title>_N.best.zrp", beside the
// record it belongs to and replaced with it) and the last plays ("<date>-<title>_N.zrp", the oldest
// removed beyond KeptRecentReplays). Written like the records: complete or not at all.
#include "data/replay/ReplayCodec.h"

#include <string>

inline constexpr const char* ReplayFolder = "dat/replay";
constexpr int KeptRecentReplays = 50;

// "" for a difficulty outside 0..3 or a title that cannot name a file.
std::string BestReplayPath(const char* title, int difficulty);
// Keeps the replay among the last plays, and as the best of its chart when `best`; false with the
// reason in `problem` when a file could not be written.
bool SaveReplay(const Replay& replay, bool best, std::string& problem);
ReplayStatus ReadReplayFile(const std::string& path, Replay& replay, std::string& problem);
// Removes the temporary files an interrupted save left in dat/replay.
void RemoveStaleReplayFiles();
