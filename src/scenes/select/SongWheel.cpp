#include "scenes/select/SongWheel.h"

#include "gamedata/Data.h"

// The chosen song stays in the centre whatever the order; when the filter hides it, the wheel
// stands on the next song it shows.
int SongWheel::Rebuild(const Data& data, int catalogueSize, int difficulty, int song) {
    builtFor = catalogueSize;
    if (favouritesOnly && data.favourites.Empty()) {
        favouritesOnly = false;
    }
    Build({data.songs, data.packs, data.playHistory}, data.settings.songSort, difficulty,
          favouritesOnly ? &data.favourites : nullptr);
    if (favouritesOnly && Count() == 0) {
        // Every favourite names a song that is not in the catalogue.
        favouritesOnly = false;
        Build({data.songs, data.packs, data.playHistory}, data.settings.songSort, difficulty, nullptr);
    }
    return catalogueSize > 0 ? ShownNear(song) : song;
}
