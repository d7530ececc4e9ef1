/*
 * Loads one chart file into a note list: bytes become rows, and rows become notes for the given
 * speed factor. Rows without a playable note are skipped, and a lead-in beyond the limit empties
 * the list again.
 */
#include "data/chart/ChartFile.h"

#include "data/FeedDataFile.h"
#include "data/chart/ChartLeadIn.h"
#include "data/chart/ChartReader.h"
#include "data/songs/SongPaths.h"

ChartFileRead ReadChartFile(const SongInfo& song, int difficulty, double speedFactor,
                            std::vector<ChartNote>& notes) {
    notes.clear();
    ChartReader reader;
    if (!FeedDataFile(SongChartPath(song.title, difficulty), reader)) {
        return ChartFileRead::Unreadable;
    }
    // Reused for every row, since ToNote sets all its fields before it returns true.
    ChartNote note;
    for (const ChartRow& row : reader.Rows()) {
        if (ChartReader::ToNote(row, song.offsetFrames, speedFactor, note)) {
            notes.push_back(note);
        }
    }
    if (ChartLeadIn(notes) > LongestChartLeadIn) {
        notes.clear();
        return ChartFileRead::FarLeadIn;
    }
    return ChartFileRead::Read;
}
