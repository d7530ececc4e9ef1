#pragma once
// A song as read from another game's files, before it becomes one of ours: times are seconds of the
// source's music, columns are the source's own 0..3 from left to right.
#include <string>
#include <vector>

struct SourceNote {
    double start = 0.0;
    double end = 0.0; // the tail of a hold; equal to start for a tap
    int column = 0;
    bool hold = false;
    bool offBeat = false; // not on a whole beat: drawn in the second tap colour
};

struct TempoSpan {
    double start; // seconds
    double bpm;
};

struct SourceChart {
    std::string name;  // how the chart is named in the lines about it, such as "Hard" or "7K"
    int slot = -1;     // the difficulty it fills, 0 EASY .. 3 EXPERT; -1 none
    int level = 0;     // 1..99
    std::string skip;  // why it is not imported ("" when it is)
    std::string music; // the music file it plays with
    std::vector<SourceNote> notes;
    std::vector<TempoSpan> tempo; // from the music's start, in time order
};

struct SourceSong {
    std::string title;
    std::string artist;
    std::string extra;          // a subtitle, or the title in its own script when `title` is its Latin form
    std::string pack;           // the pack or set it came in; "" for none
    std::string sourceFile;     // the chart file's name, for the song's message
    std::string music;          // file name inside the source
    std::string picture;        // "" when there is none
    double previewStart = -1.0; // seconds; negative: not given
    double previewLength = -1.0;
    std::vector<SourceChart> charts;
};
