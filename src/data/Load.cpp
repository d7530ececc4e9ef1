/*
 * Fills the song catalogue and prepares the chart of one play. The catalogue comes from a folder
 * scan whose failures are gathered into a single message box. Loading a chart replaces the shared
 * note list and resets the practice state; applying a practice then rewrites those same notes, so
 * it has to come after the load, once per load.
 */
#include "core/FrameRate.h"
#include "data/Data.h"
#include "data/SongFolderScan.h"
#include "data/SongPack.h"
#include "data/SongPaths.h"
#include "data/chart/ChartLeadIn.h"
#include "data/chart/ChartReader.h"
#include "platform/platform.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {
constexpr const char* Caption = "caution";
constexpr std::size_t MessageLines = 10;
} // namespace

void Data::LoadSongList() {
    songs.clear();
    packs.clear();
    std::string message;
    std::size_t failures = 0;
    SongFolderScan scan;
    while (scan.Next()) {
        if (scan.Result() == SongFolderScan::Outcome::Added) {
            songs.push_back(scan.Song());
            // Pushed together with the song, so one index serves both lists.
            packs.push_back(ReadSongPack(scan.Folder()));
            continue;
        }
        // One bad folder must not take the songs after it out of the catalogue, and many bad
        // folders must not mean many boxes to click away at every start.
        if (++failures <= MessageLines) {
            // Only the first ten failures add a line, while the counter goes on.
            message += (message.empty() ? "" : "\n") + scan.Message(settings.language);
        }
    }
    // With 13 failures the box shows ten messages and "… and 3 more".
    if (failures > MessageLines) {
        message += "\n… and " + std::to_string(failures - MessageLines) + " more";
    }
    if (failures > 0) {
        ShowMessageBox(message.c_str(), Caption);
    }
    favourites.Load();
    playHistory.Load();
}

void Data::LoadChart(int songIndex, int difficulty, double speedFactor) {
    // Cleared before any check, so a load that fails leaves no notes or practice plan of the song
    // before.
    notes.clear();
    practice = Practice{};
    practicePlan = PracticePlan{};
    if (songIndex < 0 || songIndex >= static_cast<int>(songs.size()) || difficulty < 0 ||
        difficulty >= DifficultyCount) {
        ShowMessageBox(settings.Text(TextId::ChartUnreadable), Caption);
        return;
    }
    const SongInfo song = songs[songIndex];
    const int file = OpenDataFile(SongChartPath(song.title, difficulty).c_str());
    if (file == -1) {
        ShowMessageBox(settings.Text(TextId::ChartUnreadable), Caption);
        return;
    }
    ChartReader reader;
    while (reader.Feed(ReadDataByte(file))) {
    }
    CloseDataFile(file);
    ChartNote note;
    for (const ChartRow& row : reader.Rows()) {
        // Rows that make no playable note are skipped without a message.
        if (ChartReader::ToNote(row, song.offsetFrames, speedFactor, note)) {
            notes.push_back(note);
        }
    }
    if (ChartLeadIn(notes) > LongestChartLeadIn) {
        notes.clear();
        ShowMessageBox(settings.Text(TextId::ChartUnreadable), Caption);
    }
}

void Data::ApplyPractice(int songIndex, const Practice& chosen) {
    // A normal play returns here and keeps the notes as loaded, with the default practice set by
    // LoadChart.
    if (chosen.IsNormal() || songIndex < 0 || songIndex >= static_cast<int>(songs.size())) {
        return;
    }
    practice = chosen;
    // Capped while still a double, because converting one beyond the int range is undefined.
    const double frames =
        std::min(songs[songIndex].lengthSeconds * FramesPerSecond, static_cast<double>(INT_MAX));
    practicePlan = TransformChart(notes, static_cast<int>(frames), practice);
}
