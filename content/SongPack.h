#pragma once
// The default songs: each one's style, catalogue text and look, and writing all of its files — the
// information file, thumbnail, charts, full music and preview.
#include "SongStyle.h"
#include "Thumbnail.h"

#include <filesystem>
#include <string>
#include <vector>

struct SongEntry {
    SongStyle style;
    ThumbnailLook look;
    double previewStartBar; // where the select screen's preview begins
};

class SongPack {
public:
    static std::vector<SongEntry> Songs();
    // The song's info.txt: the eleven labelled fields, one per line.
    static std::string InfoText(const SongStyle& style, double playSeconds);
    // Writes every file of one song under the dat folder.
    static void Write(const SongEntry& entry, const std::filesystem::path& dat);
};
