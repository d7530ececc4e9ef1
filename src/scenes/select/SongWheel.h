#pragma once
// The songs the select wheel shows, in the order the player chose, with the favourites filter as the
// wheel sees it. It is a SongOrder so whatever reads an order reads the wheel.
#include "data/songs/SongOrder.h"

class Data;

class SongWheel : public SongOrder {
public:
    // Orders the catalogue by the chosen sort (Level and Clear by `difficulty`), through the filter
    // when it is on; returns the song the wheel stands on: `song`, or the next one shown when the
    // filter hides it.
    int Rebuild(const Data& data, int catalogueSize, int difficulty, int song);
    // Whether the catalogue changed size since the last build.
    bool IsStale(int catalogueSize) const { return builtFor != catalogueSize; }

    bool FavouritesOnly() const { return favouritesOnly; }
    void SetFavouritesOnly(bool on) { favouritesOnly = on; }

private:
    bool favouritesOnly = false;
    int builtFor = -1; // the catalogue size the wheel was built for
};
