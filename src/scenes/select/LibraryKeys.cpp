/*
 * Turns the library keys into changes of the wheel's order, its filter and the favourites. Update
 * answers each key by changing the settings, favourites or filter first and rebuilding the wheel
 * afterwards where needed, with the song's new index written back through `song`. Each answer
 * leaves a notice that Tick counts down. PageJump changes nothing: it only works out a target and
 * direction for the caller to turn to.
 */
#include "scenes/select/LibraryKeys.h"

#include "gamedata/Data.h"
#include "input/Input.h"
#include "platform/platform.h"
#include "scenes/PressedKeys.h"
#include "scenes/select/PlaySe.h"
#include "scenes/select/SongFinder.h"
#include "scenes/select/SongWheel.h"

#include <algorithm>
#include <cstdio>
#include <string>

// In pack order the jumps go from pack to pack, in any other from initial to initial.
std::optional<LibraryKeys::Jump> LibraryKeys::PageJump(const Data& data, const SongWheel& wheel, int song) {
    if (!KeyPressed(KeyPageDown) && !KeyPressed(KeyPageUp)) {
        return std::nullopt;
    }
    // PageDown wins when both keys go down on the same frame.
    const int direction = KeyPressed(KeyPageDown) ? 1 : -1;
    const int target = data.settings.songSort == SongSort::Pack
                           ? SongFinder::NextPack(data.packs, wheel, song, direction)
                           : SongFinder::NextInitial(data.songs, wheel, song, direction);
    return Jump{target, direction};
}

bool LibraryKeys::Update(Data& data, SongWheel& wheel, int catalogueSize, int difficulty, int& song) {
    bool answered = false;
    if (KeyPressed(KeySort)) {
        data.settings.songSort = NextSongSort(data.settings.songSort);
        SaveSongSort(data.settings.songSort);
        song = wheel.Rebuild(data, catalogueSize, difficulty, song);
        PlaySe(data.seSelect);
        // The sort texts must stand in TextId in the order of SongSort, starting at SortScan: a
        // sort with value 2 shows the text two after it.
        Show(static_cast<TextId>(static_cast<int>(TextId::SortScan) +
                                 static_cast<int>(data.settings.songSort)));
        answered = true;
    }
    // Not an else: keys pressed on the same frame are all answered, and this one works on the
    // `song` a new order may just have moved.
    if (KeyPressed(KeyFavourite)) {
        ToggleFavourite(data, wheel, catalogueSize, difficulty, song);
        answered = true;
    }
    if (KeyPressed(KeyFavouritesOnly)) {
        ToggleFavouritesOnly(data, wheel, catalogueSize, difficulty, song);
        answered = true;
    }
    return answered;
}

void LibraryKeys::Tick() {
    // Show sets 120, so the notice ends after 120 ticks; the floor keeps the count at 0 from then
    // on.
    noticeFrames = std::max(noticeFrames - 1, 0);
}

void LibraryKeys::ToggleFavourite(Data& data, SongWheel& wheel, int catalogueSize, int difficulty,
                                  int& song) {
    std::string problem;
    // On failure the wheel and its filter stay as they were, and only the notice and sound answer
    // the key.
    if (!data.favourites.Toggle(data.songs[song].title, problem)) {
        std::fprintf(stderr, "favourites not saved: %s\n", problem.c_str());
        PlaySe(data.seCancel);
        Show(TextId::FavouritesNotSaved);
        return;
    }
    // Asked after the toggle, so it tells the new state.
    const bool marked = data.favourites.Contains(data.songs[song].title);
    PlaySe(marked ? data.seEnter : data.seCancel);
    Show(marked ? TextId::FavouriteMarked : TextId::FavouriteUnmarked);
    if (wheel.FavouritesOnly()) {
        // The unmarked song stays on the wheel until it is built again, so nothing jumps under the
        // player; unmarking the last one takes the filter away.
        wheel.SetFavouritesOnly(!data.favourites.Empty());
        if (!wheel.FavouritesOnly()) {
            song = wheel.Rebuild(data, catalogueSize, difficulty, song);
        }
    }
}

void LibraryKeys::ToggleFavouritesOnly(const Data& data, SongWheel& wheel, int catalogueSize, int difficulty,
                                       int& song) {
    // Turning the filter on without favourites is refused, as it would leave no song to show;
    // turning it off is not held back.
    if (!wheel.FavouritesOnly() && data.favourites.Empty()) {
        PlaySe(data.seCancel);
        Show(TextId::NoFavourites);
        return;
    }
    wheel.SetFavouritesOnly(!wheel.FavouritesOnly());
    song = wheel.Rebuild(data, catalogueSize, difficulty, song);
    PlaySe(data.seSelect);
    // The filter has already been flipped here, so the notice names the new view.
    Show(wheel.FavouritesOnly() ? TextId::FavouritesOnly : TextId::AllSongs);
}

// A new notice replaces the one showing and starts its time afresh.
void LibraryKeys::Show(TextId text) {
    notice = text;
    noticeFrames = NoticeFrames;
}
