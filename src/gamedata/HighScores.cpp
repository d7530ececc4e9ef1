#include "data/scores/HighScoreFile.h"
#include "gamedata/Data.h"

void Data::LoadHighScores() {
    for (SongInfo& song : songs) {
        for (int difficulty = 0; difficulty < DifficultyCount; ++difficulty) {
            song.highScore[difficulty] = -1;
            song.rank[difficulty] = -1;
            // A missing or short file is no record; the clear mark keeps its earlier value.
            if (const auto record = ReadHighScore(HighScorePath(song.title, difficulty))) {
                song.highScore[difficulty] = record->score;
                song.rank[difficulty] = record->rank;
                song.clearMark[difficulty] = record->clearMark;
            }
        }
    }
}
