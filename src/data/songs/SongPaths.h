#pragma once
#include "data/songs/SongInfo.h"

#include <string>

// Where a song's files lie, relative to the game folder. The folder name comes from the listing of
// the music folder; everything else is found through the song's title.
inline constexpr const char* SongMusicFolder = "dat/music";
inline constexpr const char* SongBgmFolder = "dat/bgm";
inline constexpr const char* SongIntroFolder = "dat/intro";
// In the song's own folder.
inline constexpr const char* SongInfoFileName = "info.txt";
inline constexpr const char* SongPackFileName = "pack.txt";
inline constexpr const char* SongThumbnailFileName = "thum.png";
inline constexpr const char* SongChartFolderName = "score";
inline constexpr const char* ChartFileNames[DifficultyCount] = {"easy.csv", "normal.csv", "hard.csv",
                                                                "expert.csv"};

std::string SongTitleFolder(const std::string& title); // dat/music/T, which holds the song's folder
// musicFolder/F/F: the song's own folder under SongMusicFolder, or under a copy of it being built.
std::string SongFolderIn(const std::string& musicFolder, const std::string& folder);
std::string SongChartFileName(int difficulty);                // score/easy.csv ..., in the song's folder
std::string SongInfoPath(const std::string& folder);          // dat/music/F/F/info.txt
std::string SongPackPath(const std::string& folder);          // dat/music/F/F/pack.txt
std::string SongChartPath(const char* title, int difficulty); // dat/music/T/T/score/easy.csv ...
std::string SongThumbnailPath(const char* title);             // dat/music/T/T/thum.png
std::string SongMusicPath(const std::string& title);          // dat/bgm/T.ogg
std::string SongPreviewPath(const std::string& title);        // dat/intro/T.ogg
