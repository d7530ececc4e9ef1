/*
 * Builds the list of songs to show and its inverse: `order` gives the song at a position,
 * `positions` the position of a song, or -1 when it is filtered out. Build picks the songs, sorts
 * them by a key that fits the chosen sort, then fills the inverse, so the two agree until the
 * library changes. The other methods only read these tables, so Build must run first and again
 * after a change to the songs or to what they are sorted by.
 */
#include "data/songs/SongOrder.h"

#include "data/scores/Favourites.h"
#include "data/scores/PlayHistory.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>

namespace {

constexpr int ShownRanks = 6; // cells of the rank picture; anything else sorts after them

// Only the ASCII capitals change; other bytes, such as those of accented letters, stay and sort by
// value. The length is bounded by the field size in case no zero ends the text.
std::string Folded(const char* text) {
    std::string folded(text, strnlen(text, sizeof(SongInfo::title)));
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// A text key: empty texts go after every other one.
std::pair<bool, std::string> TextKey(const char* text) {
    // False sorts before true, so "abc" with {false, "abc"} comes ahead of an empty text with
    // {true, ""}.
    std::string folded = Folded(text);
    return {folded.empty(), std::move(folded)};
}

// Best first: the clear mark, then the rank, then the score; songs without a record last.
std::tuple<int, int, int, int> ClearKey(const SongInfo& song, int difficulty) {
    // A score of 0 counts as no record, just like -1.
    const bool played = song.highScore[difficulty] > 0;
    const int rank = song.rank[difficulty];
    // Marks and scores are negated because the sort is ascending. Clear mark 2, rank 0 and score
    // 900 give {0, -2, 0, -900}, ahead of any record with clear mark 1, whatever its score.
    return {played ? 0 : 1, played ? -song.clearMark[difficulty] : 0,
            played && rank >= 0 && rank < ShownRanks ? rank : ShownRanks,
            played ? -song.highScore[difficulty] : 0};
}

template <typename Key> void SortBy(std::vector<int>& order, Key key) {
    using Value = decltype(key(0));
    std::vector<Value> keys(order.size());
    // Keys are worked out once per song, not once per comparison.
    std::vector<int> slot(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        keys[i] = key(order[i]);
        slot[i] = static_cast<int>(i);
    }
    // Sorts slot numbers and leaves the keys in place. Songs 4, 7, 9 with keys 30, 10, 20 give
    // slots 1, 2, 0 and so the order 7, 9, 4. Being stable, it keeps songs with equal keys in scan
    // order.
    std::stable_sort(slot.begin(), slot.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    std::vector<int> sorted(order.size());
    for (std::size_t i = 0; i < slot.size(); ++i) {
        sorted[i] = order[slot[i]];
    }
    order = std::move(sorted);
}

} // namespace

void SongOrder::Build(const Library& library, SongSort sort, int difficulty, const Favourites* onlyThese) {
    const std::vector<SongInfo>& songs = library.songs;
    order.clear();
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (onlyThese == nullptr || onlyThese->Contains(songs[i].title)) {
            order.push_back(static_cast<int>(i));
        }
    }
    switch (sort) {
    case SongSort::Scan:
        break;
    case SongSort::Title:
        SortBy(order, [&](int s) { return TextKey(songs[s].title); });
        break;
    case SongSort::Composer:
        SortBy(order, [&](int s) { return TextKey(songs[s].composer); });
        break;
    case SongSort::Level:
        SortBy(order, [&](int s) {
            const int level = songs[s].level[difficulty];
            // Levels of 100 or more share one key, so songs without this difficulty come last, in
            // scan order.
            return level < UnavailableLevel ? level : INT_MAX;
        });
        break;
    case SongSort::Bpm:
        SortBy(order, [&](int s) { return songs[s].bpm; });
        break;
    case SongSort::Clear:
        SortBy(order, [&](int s) { return ClearKey(songs[s], difficulty); });
        break;
    case SongSort::Pack:
        SortBy(order, [&](int s) {
            // The list of packs may be shorter than the list of songs; a song beyond its end sorts
            // as one without a pack.
            return TextKey(static_cast<std::size_t>(s) < library.packs.size() ? library.packs[s].c_str()
                                                                              : "");
        });
        break;
    case SongSort::Recent:
        SortBy(order, [&](int s) {
            const int recency = library.history.Recency(songs[s].title);
            // The -1 of a song never played would sort first, so it is turned into the largest
            // key.
            return recency >= 0 ? recency : INT_MAX;
        });
        break;
    }
    // Sized by all songs, not just the shown ones: with five songs and the order 3, 1 it becomes
    // -1, 1, -1, 0, -1.
    positions.assign(songs.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        positions[order[i]] = static_cast<int>(i);
    }
}

int SongOrder::SongAt(int position) const {
    const int count = Count();
    // The remainder of a negative number is negative or zero in C++, so count is added and the
    // remainder taken again: position -1 of 5 gives 4, the last. At least one song must be shown,
    // as count is the divisor.
    return order[((position % count) + count) % count];
}

int SongOrder::PositionOf(int song) const {
    return song >= 0 && static_cast<std::size_t>(song) < positions.size() ? positions[song] : -1;
}

// Wraps round at both ends through SongAt. A song that is not shown counts as position -1, so one
// step forward from it lands on the first.
int SongOrder::Step(int song, int steps) const {
    return SongAt(PositionOf(song) + steps);
}

// Tries the song itself, then those after it in scan order, wrapping to the start. With songs 1
// and 3 shown out of five, 4 leads over 0 to 1. Expects a song number of 0 or more, and gives -1
// when nothing is shown.
int SongOrder::ShownNear(int song) const {
    const int count = static_cast<int>(positions.size());
    for (int step = 0; step < count; ++step) {
        const int candidate = (song + step) % count;
        if (positions[candidate] >= 0) {
            return candidate;
        }
    }
    return -1;
}
