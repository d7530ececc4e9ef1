/*
 * Finds songs already present that match given charts and music, in narrowing steps. SongsTitled
 * gathers the titles in use, SongsWithCharts keeps those whose chart files are equal, and
 * SongWithMusic returns the first whose music is equal too. Song files are read through
 * ReadSongFile, which reports a missing, unreadable or oversized file alike as false.
 */
#include "import/writer/KnownSong.h"

#include "data/songs/SongPaths.h"
#include "data/songs/SongTitle.h"
#include "import/SafeText.h"
#include "import/sources/FolderFiles.h"
#include "import/writer/SongFolderBuilder.h"
#include "platform/files/GameFolders.h"

#include <filesystem>
#include <system_error>

namespace {

// The bytes of a song file in the player's folder or, installed, in the shipped one; false when it
// is missing or not a regular file within `limit`.
bool ReadSongFile(const std::string& path, std::size_t limit, std::string& bytes) {
    std::string ignored;
    return ReadBoundedFile(FindGameFile(path), limit, bytes, ignored);
}

bool HasCharts(const std::string& title, const ChartTexts& charts) {
    for (int difficulty = 0; difficulty < DifficultyCount; ++difficulty) {
        const std::string& wanted = charts[static_cast<std::size_t>(difficulty)];
        std::string bytes;
        const bool read = ReadSongFile(SongChartPath(title.c_str(), difficulty), ChartFileLimit, bytes);
        // A chart file must be readable exactly when a text is wanted, so a song with one
        // difficulty more or one fewer does not match.
        if (read != !wanted.empty() || bytes != wanted) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::string> SongsTitled(const std::string& base) {
    std::vector<std::string> titles;
    // No early return when base is free, because " (2)" may still be in use.
    if (!TitleIsFree(base)) {
        titles.push_back(base);
    }
    for (int number = 2;; ++number) {
        const std::string suffix = " (" + std::to_string(number) + ")";
        // Cut anew for each number, since the suffix grows from 4 bytes for " (2)" to 5 for "
        // (10)" and has to fit within SongTitleLimit.
        const std::string title = CutUtf8(base, SongTitleLimit - suffix.size()) + suffix;
        // The first free number ends the search: with (2) and (4) taken, only (2) is found.
        if (TitleIsFree(title)) {
            return titles;
        }
        titles.push_back(title);
    }
}

std::vector<std::string> SongsWithCharts(const std::vector<std::string>& titles, const ChartTexts& charts) {
    std::vector<std::string> same;
    for (const std::string& title : titles) {
        if (HasCharts(title, charts)) {
            same.push_back(title);
        }
    }
    return same;
}

std::string SongWithMusic(const std::vector<std::string>& titles, const std::string& music) {
    for (const std::string& title : titles) {
        // Declared inside the loop, so the bytes of one music file are released before the next is
        // read.
        std::string bytes;
        if (ReadSongFile(SongMusicPath(title), MusicFileLimit, bytes) && bytes == music) {
            return title;
        }
    }
    return "";
}
