#pragma once
#include "data/songs/SongInfo.h"

#include <string>

// Where a song's files lie, relative to the game folder. The folder name comes from the listing of
// the music folder; everything else is found through the song's title.
inline constexpr const char* SongMusicFolder = "dat/music";
inline constexpr const char* ChartFileNames[DifficultyCount] = {"easy.csv", "normal.csv", "hard.csv",
                                                                "expert.csv"};

std::string SongInfoPath(const std::string& folder);          // dat/music/F/F/info.txt
std::string SongPackPath(const std::string& folder);          // dat/music/F/F/pack.txt
std::string SongChartPath(const char* title, int difficulty); // dat/music/T/T/score/easy.csv ...
std::string SongThumbnailPath(const char* title);             // dat/music/T/T/thum.png
std::string SongMusicPath(const char* title);                 // dat/bgm/T.ogg
std::string SongPreviewPath(const char* title);               // dat/intro/T.ogg
