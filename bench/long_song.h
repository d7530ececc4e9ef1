/*
 * Builds the chart text by a fixed rule, so every call gives the same notes, then hands it to
 * menus::WriteSong with title and length.
 */
#pragma once
// A generated 3-minute song of taps and holds (about 8 notes a second) for the replay measurements.
#include "MenuFixture.h"

#include <sstream>

constexpr double LongSongSeconds = 180.0;
constexpr const char* LongSongTitle = "Three Minutes";

inline void WriteLongSong() {
    constexpr int NotesEvery = 8; // frames
    std::ostringstream chart;
    for (int frame = 120, i = 0; frame < static_cast<int>(LongSongSeconds * 60) - 120;
         frame += NotesEvery, ++i) {
        const bool hold = i % 10 == 9;
        chart << frame << "," << i % 4 << ","
              << (hold         ? 1
                  : i % 3 == 0 ? 2
                               : 0)
              << "," << (hold ? 24 : 0) << ",6\n";
        // A hold at frame 192 lasts to 216 and the next note falls on 224, clear of its body.
        frame += hold ? 24 : 0;
    }
    menus::SongToWrite song;
    song.title = LongSongTitle;
    song.lengthSeconds = LongSongSeconds;
    song.musicSeconds = LongSongSeconds;
    song.charts[0] = chart.str();
    menus::WriteSong(song);
}
