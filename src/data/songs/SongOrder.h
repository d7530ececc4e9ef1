#pragma once
// The order of the select wheel: which songs of the catalogue it shows, and in what order. Songs
// are addressed by their index in the catalogue; the wheel goes round, so positions wrap.
#include "core/settings/SongSort.h"
#include "data/songs/SongInfo.h"

#include <string>
#include <vector>

class Favourites;
class PlayHistory;

class SongOrder {
public:
    // What an order is made of: the catalogue, each song's pack name ("" for none) and the plays.
    struct Library {
        const std::vector<SongInfo>& songs;
        const std::vector<std::string>& packs;
        const PlayHistory& history;
    };

    // Sorts the songs by `sort` (Level by the level of `difficulty`); songs that tie keep the scan
    // order. With `onlyThese`, the wheel shows only the songs it marks.
    void Build(const Library& library, SongSort sort, int difficulty, const Favourites* onlyThese);

    int Count() const { return static_cast<int>(order.size()); }
    const std::vector<int>& Songs() const { return order; }
    // The song at a wheel position, any integer (the wheel goes round); needs Count() > 0.
    int SongAt(int position) const;
    // -1 when the song is not on the wheel.
    int PositionOf(int song) const;
    // The song `steps` places after (negative: before) `song`, which must be on the wheel.
    int Step(int song, int steps) const;
    // `song` when it is on the wheel, else the first one after it in the catalogue that is;
    // -1 when the wheel is empty.
    int ShownNear(int song) const;

private:
    std::vector<int> order;
    std::vector<int> positions; // per song of the catalogue, -1 when not shown
};
