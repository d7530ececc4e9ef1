#pragma once
// What --autoplay and --replay print of a play: the result as the result screen works it out, as one
// JSON object.
#include "data/replay/Replay.h"

#include <string>

class SceneGame;

struct PlayResult {
    int notes;
    int counts[5];
    int maxCombo;
    int score;
    int clearMark;
    int finalScore;
    int rank;
    int fast;
    int slow;
    int hits;
    double meanOffsetMs;
};

// The play scene's final state, with the clear bonus and the rank.
PlayResult ResultOfPlay(SceneGame& game, int notes);
ReplayResult ToReplayResult(const PlayResult& result);
// A practice play also names its rate, section ("from"/"to" in ms, "to" null for the song's end, and
// "loop") and modifiers.
void PrintPlayJson(const char* title, int difficulty, double speed, const Practice& practice,
                   const PlayResult& result);
