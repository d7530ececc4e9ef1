/*
 * Fills Data with the song catalogue and with the chart to be played. Both ways of loading the
 * list go through ScanSongs, which also records the folder's stamp, so a refresh can tell whether
 * anything changed. For a chart, LoadChart comes first and ApplyPractice then reshapes the notes
 * it read.
 */
#include "core/FrameRate.h"
#include "data/chart/ChartFile.h"
#include "data/songs/SongCatalogue.h"
#include "data/songs/SongFolderScan.h"
#include "data/songs/SongPaths.h"
#include "gamedata/Data.h"
#include "platform/audio/OggFile.h"
#include "platform/platform.h"

#include <algorithm>
#include <string>

namespace {
constexpr const char* Caption = "caution";
} // namespace

static_assert(SongFolderScan::LongestSongSeconds == LongestSoundSeconds,
              "a song may last as long as the mixer plays a sound, and no longer");

void Data::LoadSongList() {
    ScanSongs(false);
}

bool Data::RefreshSongList() {
    // An equal stamp means no rescan, so the songs and their indexes stay as they were. After a
    // rescan an index kept from before may name another song.
    if (FolderStamp(SongMusicFolder) == songFolderStamp) {
        return false;
    }
    ScanSongs(true);
    return true;
}

// A scan again tells only what the scan before did not: a song left out stays out quietly.
void Data::ScanSongs(bool again) {
    // Taken before the scan: a song moved in during it is found by the next one.
    songFolderStamp = FolderStamp(SongMusicFolder);
    SongCatalogue catalogue = LoadSongCatalogue(settings.language);
    // Replaced together, because packs[i] belongs to songs[i].
    songs = std::move(catalogue.songs);
    packs = std::move(catalogue.packs);
    std::string message;
    for (const std::string& line : catalogue.skipped) {
        // If the last scan told A and this one skips A and B, the message holds only B. The first
        // scan tells every line.
        if (!again || std::find(skippedTold.begin(), skippedTold.end(), line) == skippedTold.end()) {
            message += (message.empty() ? "" : "\n") + line;
        }
    }
    // Replaced, not added to, and only after the loop has compared against the old lines. A song
    // that was accepted in between is therefore told again if it is later left out.
    skippedTold = std::move(catalogue.skipped);
    if (!message.empty()) {
        ShowMessageBox(message.c_str(), Caption);
    }
    favourites.Load();
    playHistory.Load();
}

void Data::LoadChart(int songIndex, int difficulty, double speedFactor) {
    // Emptied before the checks, so a refused index or difficulty leaves no notes or practice of
    // the previous chart behind.
    notes.clear();
    practice = Practice{};
    practicePlan = PracticePlan{};
    if (songIndex < 0 || songIndex >= static_cast<int>(songs.size()) || difficulty < 0 ||
        difficulty >= DifficultyCount) {
        ShowMessageBox(settings.Text(TextId::ChartUnreadable), Caption);
        return;
    }
    if (ReadChartFile(songs[songIndex], difficulty, speedFactor, notes) != ChartFileRead::Read) {
        ShowMessageBox(settings.Text(TextId::ChartUnreadable), Caption);
    }
}

void Data::ApplyPractice(int songIndex, const Practice& chosen) {
    // Returning here keeps the normal play that LoadChart set up, with the notes untouched.
    if (chosen.IsNormal() || songIndex < 0 || songIndex >= static_cast<int>(songs.size())) {
        return;
    }
    // Must come after LoadChart, which would reset both the practice and its plan.
    practice = chosen;
    practicePlan = TransformSongChart(notes, songs[songIndex].lengthSeconds, practice);
}
