#pragma once
// The song, difficulty and speed of the player's last play, kept in dat/lastplay.txt (one a line),
// so that with EXTRAS the game starts where the player left it.
#include <string>

struct LastPlay {
    static constexpr const char* FilePath = "dat/lastplay.txt";

    std::string title;  // "" when there was no play
    int difficulty = 0; // 0 EASY .. 3 EXPERT
    int speedIndex = 1; // of the speed menu

    // The file's play; no play when it is missing, refused or its numbers are out of range.
    static LastPlay Read(int speedCount);
    // False with the reason in `problem` when the file could not be written.
    bool Write(std::string& problem) const;
};
