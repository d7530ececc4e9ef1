#pragma once
#include "core/text/GameText.h"
#include "data/songs/SongInfo.h"

#include <string>
#include <vector>

// The songs of the music folder, in the scan's order, with what the player is told of the rest.
struct SongCatalogue {
    std::vector<SongInfo> songs;
    std::vector<std::string> packs; // per song: the pack it came in, "" for none
    // The lines of the start-up message about the folders left out; empty when none was.
    std::vector<std::string> skipped;
};

// Scans the music folder; the lines of `skipped` are in `language`.
SongCatalogue LoadSongCatalogue(Language language);
