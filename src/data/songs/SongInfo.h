#pragma once
#include <cstdint>

// One song of the catalogue. Texts are raw bytes of info.txt, at most 63 of them, zero-terminated.
struct SongInfo {
    char title[64];
    char extraText[64];
    char composer[64];
    std::int32_t bpm;
    double lengthSeconds;
    std::int32_t offsetFrames;
    std::int32_t level[4]; // 100 or more: that difficulty is not offered
    char message[64];
    std::int32_t thumbnail;
    std::int32_t highScore[4]; // -1 when there is none
    std::int32_t rank[4];      // imgResult cell of the best score; -1 when there is none
    std::int32_t clearMark[4]; // 0 nothing, 1 full combo, 2 perfect
};

// Difficulty numbers: the index of level, highScore, rank and clearMark.
enum Difficulty : int { DifficultyEasy = 0, DifficultyNormal = 1, DifficultyHard = 2, DifficultyExpert = 3 };
constexpr int DifficultyCount = 4;
constexpr int UnavailableLevel = 100;
