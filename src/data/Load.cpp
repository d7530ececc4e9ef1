#include "data/Data.h"
#include "data/SongFolderScan.h"
#include "data/SongPaths.h"
#include "data/chart/ChartReader.h"
#include "platform/platform.h"

namespace {
constexpr const char* Caption = "caution";
} // namespace

void Data::LoadSongList() {
    songs.clear();
    SongFolderScan scan;
    while (scan.Next()) {
        if (scan.Result() == SongFolderScan::Outcome::Added) {
            songs.push_back(scan.Song());
        } else {
            // One bad folder must not take the songs after it out of the catalogue.
            ShowMessageBox(scan.Message(settings.language).c_str(), Caption);
        }
    }
}

void Data::LoadChart(int songIndex, int difficulty, double speedFactor) {
    notes.clear();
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
        if (ChartReader::ToNote(row, song.offsetFrames, speedFactor, note)) {
            notes.push_back(note);
        }
    }
}
