/*
 * Builds the paths of a song's files by joining strings, without touching the disk. Those built on
 * SongFolder repeat the name, since a song's own folder lies inside another of the same name.
 */
#include "data/songs/SongPaths.h"

namespace {
constexpr const char* SoundExtension = ".ogg";

std::string SongFolder(const std::string& name) {
    return SongFolderIn(SongMusicFolder, name);
}
} // namespace

std::string SongTitleFolder(const std::string& title) {
    return std::string(SongMusicFolder) + "/" + title;
}

std::string SongFolderIn(const std::string& musicFolder, const std::string& folder) {
    return musicFolder + "/" + folder + "/" + folder;
}

// Needs a difficulty from 0 to DifficultyCount - 1, as the table is indexed without a check.
std::string SongChartFileName(int difficulty) {
    return std::string(SongChartFolderName) + "/" + ChartFileNames[difficulty];
}

std::string SongInfoPath(const std::string& folder) {
    return SongFolder(folder) + "/" + SongInfoFileName;
}

std::string SongPackPath(const std::string& folder) {
    return SongFolder(folder) + "/" + SongPackFileName;
}

// The title stands in for the folder name here, which holds because SongTitleProblem refuses a
// title that differs from its folder.
std::string SongChartPath(const char* title, int difficulty) {
    return SongFolder(title) + "/" + SongChartFileName(difficulty);
}

std::string SongThumbnailPath(const char* title) {
    return SongFolder(title) + "/" + SongThumbnailFileName;
}

std::string SongMusicPath(const std::string& title) {
    return std::string(SongBgmFolder) + "/" + title + SoundExtension;
}

std::string SongPreviewPath(const std::string& title) {
    return std::string(SongIntroFolder) + "/" + title + SoundExtension;
}
