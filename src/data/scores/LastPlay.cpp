/*
 * Stores the last play as three lines, title, difficulty and speed, and takes them back only as a
 * whole. Read and Write must agree on that order, since the lines carry no labels.
 */
#include "data/scores/LastPlay.h"

#include "data/scores/TitleListFile.h"
#include "data/songs/SongInfo.h"

#include <charconv>
#include <vector>

namespace {

// A whole number within 0..count-1, else -1.
int IndexIn(const std::string& text, int count) {
    // The whole text must be the number: with a count of 4, "3" gives 3, while "4", "3x", " 3" and
    // an empty text give -1.
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 && value < count ? value
                                                                                                   : -1;
}

} // namespace

LastPlay LastPlay::Read(int speedCount) {
    const std::vector<std::string> lines = ReadTitleList(FilePath);
    LastPlay play;
    // The list reader skips empty lines, so a play written with an empty title comes back as two
    // lines and counts as no play.
    if (lines.size() != 3) {
        return play;
    }
    const int difficulty = IndexIn(lines[1], DifficultyCount);
    const int speed = IndexIn(lines[2], speedCount);
    if (difficulty >= 0 && speed >= 0) {
        play.title = lines[0];
        play.difficulty = difficulty;
        play.speedIndex = speed;
    }
    return play;
}

bool LastPlay::Write(std::string& problem) const {
    return WriteTitleList(FilePath, {title, std::to_string(difficulty), std::to_string(speedIndex)}, problem);
}
