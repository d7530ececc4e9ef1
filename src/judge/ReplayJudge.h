#pragma once
// Judges a replay file again in the game folder it is run in: finds its song and chart there, re-runs
// its journal through the play's rules and prints the result as one JSON object. Exit 0 when it is the
// recorded play, 1 when anything differs (the first update that does is named), 2 when the replay
// cannot be re-judged. What `zelvonia --replay` and the score server's re-judging run.
#include <string>

int JudgeReplayFile(const std::string& path);
