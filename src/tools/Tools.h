#pragma once
// Tool commands of the binary; each runs in the game folder without a window and returns the exit code.
// args holds the words after the option itself.
#include <string>
#include <vector>

int RunCheckSongs(const std::vector<std::string>& args); // --check-songs
int RunDumpChart(const std::vector<std::string>& args);  // --dump-chart TITLE DIFFICULTY [SPEED]
int RunAutoplay(
    const std::vector<std::string>& args); // --autoplay TITLE DIFFICULTY [--speed F] [--record FILE]
int RunReplay(const std::vector<std::string>& args); // --replay FILE
int RunPack(const std::vector<std::string>& args);   // --pack DIR [OUT]

// Song files may come from the packed archive beside dat/, as they do in the game.
void ReadFilesLikeTheGame();
