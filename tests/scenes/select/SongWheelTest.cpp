// The select wheel's favourites filter as the wheel sees it: which songs it shows, where it stands
// and when the filter gives way.
#include "scenes/select/SongWheel.h"

#include "SongFolderTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const WheelTitles[] = {"Alpha", "Bravo", "Charlie"};
constexpr int WheelSongCount = 3;

using SongWheelTest = SongFolderTest;

TEST_F(SongWheelTest, TheFilterShowsOnlyFavouritesAndGivesWayWhenNoneIsShown) {
    data.songs.resize(WheelSongCount);
    for (int i = 0; i < WheelSongCount; ++i) {
        std::strcpy(data.songs[i].title, WheelTitles[i]);
    }
    data.packs.assign(WheelSongCount, "");
    const struct {
        const char* favourites; // dat/favourites.txt
        bool filter;
        int song;
        std::vector<int> shown;
        int standsOn;
        bool filterAfter;
    } cases[] = {
        {"", false, 2, {0, 1, 2}, 2, false},
        {"Bravo\n", false, 0, {0, 1, 2}, 0, false},
        {"Bravo\n", true, 0, {1}, 1, true},             // the hidden song gives way to the next shown
        {"Bravo\nCharlie\n", true, 2, {1, 2}, 2, true}, // a shown song stays
        {"", true, 0, {0, 1, 2}, 0, false},             // no favourites: no filter
        {"Zulu\n", true, 1, {0, 1, 2}, 1, false},       // none of them in the catalogue
    };
    for (const auto& row : cases) {
        folder.WriteFile("dat/favourites.txt", row.favourites);
        data.favourites.Load();
        SongWheel wheel;
        wheel.SetFavouritesOnly(row.filter);
        EXPECT_EQ(wheel.Rebuild(data, WheelSongCount, 0, row.song), row.standsOn) << row.favourites;
        EXPECT_EQ(wheel.Songs(), row.shown) << row.favourites;
        EXPECT_EQ(wheel.FavouritesOnly(), row.filterAfter) << row.favourites;
    }
}

TEST_F(SongWheelTest, IsStaleUntilBuiltForTheCatalogueSize) {
    SongWheel wheel;
    EXPECT_TRUE(wheel.IsStale(0));
    EXPECT_EQ(wheel.Rebuild(data, 0, 0, 5), 5) << "an empty catalogue leaves the song alone";
    EXPECT_FALSE(wheel.IsStale(0));
    EXPECT_TRUE(wheel.IsStale(WheelSongCount));
}

} // namespace
