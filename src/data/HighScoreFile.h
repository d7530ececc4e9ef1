#pragma once
#include <string>

// "dat/point/<title>_E.sco" and its siblings; 12 bytes: score, rank, clear mark (little-endian int32).
std::string HighScorePath(const char* title, int difficulty);
// Replaces the record atomically; false (and a line on stderr) when it could not be written.
bool WriteHighScore(const char* title, int difficulty, int score, int rank, int clearMark);
