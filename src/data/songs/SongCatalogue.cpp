#include "data/songs/SongCatalogue.h"

#include "data/songs/SongFolderScan.h"
#include "data/songs/SongPack.h"

#include <cstddef>

namespace {
constexpr std::size_t MessageLines = 10;
} // namespace

SongCatalogue LoadSongCatalogue(Language language) {
    SongCatalogue catalogue;
    std::size_t failures = 0;
    SongFolderScan scan;
    while (scan.Next()) {
        if (scan.Result() == SongFolderScan::Outcome::Added) {
            catalogue.songs.push_back(scan.Song());
            catalogue.packs.push_back(ReadSongPack(scan.Folder()));
            continue;
        }
        // One bad folder must not take the songs after it out of the catalogue, and many bad
        // folders must not mean many boxes to click away at every start.
        if (++failures <= MessageLines) {
            catalogue.skipped.push_back(scan.Message(language));
        }
    }
    if (failures > MessageLines) {
        catalogue.skipped.push_back("… and " + std::to_string(failures - MessageLines) + " more");
    }
    return catalogue;
}
