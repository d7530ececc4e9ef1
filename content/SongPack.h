#pragma once
// The default songs: each one's style, catalogue text and look, and writing all of its files — the
// information file, thumbnail, charts, full music and preview.
#include "SongStyle.h"
#include "Thumbnail.h"

#include <filesystem>
#include <vector>

struct SongEntry {
    SongStyle style;
    ThumbnailLook look;
    double previewStartBar; // where the select screen's preview begins
};

class SongPack {
public:
    static std::vector<SongEntry> Songs();
    // Writes every file of one song under the dat folder.
    static void Write(const SongEntry& entry, const std::filesystem::path& dat);
};
