#pragma once
// A song the game already has that an import would only repeat: the same charts at the same
// difficulties and the same music, byte for byte. Importing it again would add a copy under " (2)".
#include "data/songs/SongInfo.h"

#include <array>
#include <string>
#include <vector>

using ChartTexts = std::array<std::string, DifficultyCount>; // "" for a difficulty not offered

// The songs under `base` or under a " (n)" that an import gave it, as FreeTitle passes over them.
std::vector<std::string> SongsTitled(const std::string& base);
// Those of `titles` whose chart files are `charts`.
std::vector<std::string> SongsWithCharts(const std::vector<std::string>& titles, const ChartTexts& charts);
// The first of `titles` whose music is `music`; "" when none is.
std::string SongWithMusic(const std::vector<std::string>& titles, const std::string& music);
