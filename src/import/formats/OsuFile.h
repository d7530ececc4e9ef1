#pragma once
// osu!mania beatmaps (.osu, one per difficulty): the song's texts and files and one chart.
#include "import/sources/SourceSong.h"

#include <string>
#include <vector>

struct OsuBeatmap {
    std::string title;
    std::string artist;
    std::string extra; // the title in its own script when a Latin one is given too
    std::string pack;  // the set's source (the game or show it comes from), else its creator
    std::string picture;
    double previewStart = -1.0; // seconds
    SourceChart chart;          // named after its Version; skip set for other modes and key counts
};

OsuBeatmap ParseOsuFile(const std::string& text);

// The difficulty (0 EASY .. 3 EXPERT) the first usual word of a version name says, in any case, such
// as "Easy", "Normal", "Hard", "Insane" or "Expert" in "Kite's Hard"; -1 when it has none.
int NamedSlot(const std::string& version);

// When every usable chart's name says its difficulty, each fills that one (of two, the one with more
// notes; the other is skipped). Otherwise they fill EASY, NORMAL, HARD, EXPERT in the order of their
// note counts; of more than four, the easiest, the hardest and two evenly between are kept and the
// others skipped.
void AssignOsuSlots(std::vector<SourceChart>& charts);

// A level 1..99 from how many notes a second the chart asks for.
int DensityLevel(const std::vector<SourceNote>& notes);
