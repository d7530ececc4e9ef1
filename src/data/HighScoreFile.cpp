#include "data/HighScoreFile.h"

std::string HighScorePath(const char*, int) { return {}; }

bool WriteHighScore(const char*, int, int, int, int) { return false; }
