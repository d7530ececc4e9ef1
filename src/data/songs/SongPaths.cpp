#include "data/songs/SongPaths.h"

namespace {
std::string SongFolder(const std::string& name) {
    return std::string(SongMusicFolder) + "/" + name + "/" + name;
}
} // namespace

std::string SongInfoPath(const std::string& folder) {
    return SongFolder(folder) + "/info.txt";
}

std::string SongPackPath(const std::string& folder) {
    return SongFolder(folder) + "/pack.txt";
}

std::string SongChartPath(const char* title, int difficulty) {
    return SongFolder(title) + "/score/" + ChartFileNames[difficulty];
}

std::string SongThumbnailPath(const char* title) {
    return SongFolder(title) + "/thum.png";
}

std::string SongMusicPath(const char* title) {
    return std::string("dat/bgm/") + title + ".ogg";
}

std::string SongPreviewPath(const char* title) {
    return std::string("dat/intro/") + title + ".ogg";
}
