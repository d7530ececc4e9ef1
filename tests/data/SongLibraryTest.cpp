// What the select wheel's orders are made of: the sorting of the catalogue, the pack file beside
// info.txt, the favourites and the recent plays kept in dat/.
#include "SongFolderTest.h"
#include "data/songs/SongOrder.h"
#include "data/songs/SongPack.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One row of the test catalogue; its index is the song number used in the expected orders. Score,
// rank and mark are for EASY only, and a rank of -1 means none.
struct Song {
    const char* title;
    const char* composer;
    int bpm;
    // 100 means the song has no chart of that difficulty.
    int levels[DifficultyCount];
    int highScore; // on EASY; 0 for none
    int rank;
    int clearMark;
};

// Scan order 0..6; several keys tie on purpose so that the ties show the scan order.
const Song Songs[] = {
    {"delta", "Mori", 150, {3, 5, 100, 100}, 900, 1, 0},   // 0
    {"Bravo", "", 120, {5, 6, 7, 8}, 0, -1, 0},            // 1
    {"alpha", "kato", 150, {3, 100, 9, 10}, 950, 0, 1},    // 2
    {"Charlie", "Kato", 90, {1, 2, 3, 4}, 950, 0, 1},      // 3
    {"echo", "mori", 200, {100, 4, 5, 6}, 700, 9, 0},      // 4: a damaged rank
    {"foxtrot", "Abe", 120, {5, 100, 100, 12}, 800, 2, 2}, // 5
    {"golf", "abe", 60, {2, 3, 4, 5}, -1, -1, 0},          // 6
};
// Has to match the rows of Songs: a larger number would read past the array, a smaller one would
// leave songs out.
constexpr int SongCount = 7;

// Turns the rows into SongInfo records in scan order. The difficulties above EASY get score and
// rank -1 and mark 0, the unplayed state that makes the Clear order on NORMAL fall back to the
// scan order.
std::vector<SongInfo> Catalogue() {
    std::vector<SongInfo> songs(SongCount);
    for (int i = 0; i < SongCount; ++i) {
        SongInfo& song = songs[i];
        std::strcpy(song.title, Songs[i].title);
        std::strcpy(song.composer, Songs[i].composer);
        song.bpm = Songs[i].bpm;
        for (int d = 0; d < DifficultyCount; ++d) {
            song.level[d] = Songs[i].levels[d];
            song.highScore[d] = d == 0 ? Songs[i].highScore : -1;
            song.rank[d] = d == 0 ? Songs[i].rank : -1;
            song.clearMark[d] = d == 0 ? Songs[i].clearMark : 0;
        }
    }
    return songs;
}

TEST(SongOrderTest, EachOrderSortsAndTiesKeepTheScanOrder) {
    const std::vector<SongInfo> songs = Catalogue();
    const std::vector<std::string> packs = {"Winter", "", "autumn", "Winter", "Autumn", "", "Spring"};
    const PlayHistory history; // no plays
    // The EASY levels by index are 3, 5, 3, 1, 100, 5, 2, so Level gives 3, 6, then the tied 0 and
    // 2, the tied 1 and 5, and 4 at the end. In Clear, foxtrot leads with mark 2 although its
    // score of 800 is below alpha's 950; Bravo's score of 0 and golf's -1 both count as never
    // played.
    const struct {
        SongSort sort;
        int difficulty;
        std::vector<int> expected;
    } table[] = {
        {SongSort::Scan, 0, {0, 1, 2, 3, 4, 5, 6}},
        {SongSort::Title, 0, {2, 1, 3, 0, 4, 5, 6}},    // A to Z in either case
        {SongSort::Composer, 0, {5, 6, 2, 3, 0, 4, 1}}, // abe, abe, kato, kato, mori, mori, none last
        {SongSort::Level, 0, {3, 6, 0, 2, 1, 5, 4}},    // echo has no EASY: last
        {SongSort::Level, 1, {3, 6, 4, 0, 1, 2, 5}},    // of the chosen difficulty
        {SongSort::Bpm, 0, {6, 3, 1, 5, 0, 2, 4}},      //
        {SongSort::Clear,
         0,
         {5, 2, 3, 0, 4, 1, 6}}, // perfect, full combos by rank, then score; never played last
        {SongSort::Clear, 1, {0, 1, 2, 3, 4, 5, 6}},  // nothing played on NORMAL: scan order
        {SongSort::Pack, 0, {2, 4, 6, 0, 3, 1, 5}},   // autumn/Autumn tie; no pack last
        {SongSort::Recent, 0, {0, 1, 2, 3, 4, 5, 6}}, // nothing played yet
    };
    for (const auto& row : table) {
        SCOPED_TRACE("sort " + std::to_string(static_cast<int>(row.sort)) + " difficulty " +
                     std::to_string(row.difficulty));
        SongOrder order;
        order.Build({songs, packs, history}, row.sort, row.difficulty, nullptr);
        EXPECT_EQ(order.Songs(), row.expected);
        for (int position = 0; position < SongCount; ++position) {
            EXPECT_EQ(order.PositionOf(row.expected[position]), position);
        }
    }
}

TEST(SongOrderTest, StepsGoRoundTheWheelAndTheFilterShowsOnlyFavourites) {
    TempGameFolder folder; // favourites are written to its dat/
    std::filesystem::create_directories("dat");
    const std::vector<SongInfo> songs = Catalogue();
    const std::vector<std::string> packs(SongCount);
    const PlayHistory history;
    Favourites favourites;
    std::string problem;
    ASSERT_TRUE(favourites.Toggle("golf", problem)) << problem;
    ASSERT_TRUE(favourites.Toggle("Bravo", problem)) << problem;
    // A title that no song has must not add a place to the wheel.
    ASSERT_TRUE(favourites.Toggle("not in the catalogue", problem)) << problem;

    SongOrder order;
    order.Build({songs, packs, history}, SongSort::Title, 0, &favourites);
    EXPECT_EQ(order.Songs(), (std::vector<int>{1, 6}));
    EXPECT_EQ(order.Step(1, 1), 6);
    EXPECT_EQ(order.Step(1, -1), 6);
    // golf is at position 1, and 1 + 3 = 4 wraps on a wheel of two to position 0, which is Bravo.
    EXPECT_EQ(order.Step(6, 3), 1);
    // Position -3 wraps to 1, which is golf; the % operator alone would give -1 here.
    EXPECT_EQ(order.SongAt(-3), 6);
    EXPECT_EQ(order.PositionOf(2), -1);
    // A hidden song leads to the next shown one by catalogue index, not by title order or
    // distance: from 2 the answer is 6, although 1 is closer and also comes right after alpha by
    // title.
    const struct {
        int from;
        int expected;
    } near[] = {{1, 1}, {2, 6}, {5, 6}, {6, 6}, {0, 1}};
    for (const auto& row : near) {
        EXPECT_EQ(order.ShownNear(row.from), row.expected) << "from " << row.from;
    }
}

// Recording a title again moves it to the front instead of listing it twice: echo, alpha, echo,
// golf leaves golf at 0, echo at 1 and alpha at 2. The first history is destroyed before the
// second loads, so the recencies can only come from what was stored in the folder.
TEST(SongOrderTest, RecentPlaysComeFirstAndTheHistoryOutlivesTheRun) {
    TempGameFolder folder;
    std::filesystem::create_directories("dat");
    const std::vector<SongInfo> songs = Catalogue();
    const std::vector<std::string> packs(SongCount);
    std::string problem;
    {
        PlayHistory history;
        history.Load();
        for (const char* title : {"echo", "alpha", "echo", "golf"}) {
            ASSERT_TRUE(history.Record(title, problem)) << problem;
        }
    }
    PlayHistory restarted;
    restarted.Load();
    EXPECT_EQ(restarted.Recency("golf"), 0);
    EXPECT_EQ(restarted.Recency("echo"), 1);
    EXPECT_EQ(restarted.Recency("alpha"), 2);
    EXPECT_EQ(restarted.Recency("delta"), -1);
    SongOrder order;
    order.Build({songs, packs, restarted}, SongSort::Recent, 0, nullptr);
    // The songs without a play, 0, 1, 3 and 5, follow in scan order.
    EXPECT_EQ(order.Songs(), (std::vector<int>{6, 4, 2, 0, 1, 3, 5}));
}

using SongLibrary = SongFolderTest;

// A successful Toggle writes the file at once, one title to a line, and LoadSongList on a fresh
// Data reads it back. A Toggle that cannot write returns false, fills problem and leaves the mark
// alone, so the marks in memory do not run ahead of the disk.
TEST_F(SongLibrary, FavouritesSurviveARestartAndTheFileIsReplacedWhole) {
    AddInfo("Alpha", Info("Alpha"));
    AddInfo("Bravo", Info("Bravo"));
    data.LoadSongList();
    std::string problem;
    ASSERT_TRUE(data.favourites.Toggle("Bravo", problem)) << problem;
    ASSERT_TRUE(data.favourites.Toggle("Alpha", problem)) << problem;
    ASSERT_TRUE(data.favourites.Toggle("Alpha", problem)) << problem; // unmarked again
    EXPECT_EQ(folder.ReadFile("dat/favourites.txt"), "Bravo\n");

    Data restarted;
    restarted.LoadSongList();
    EXPECT_TRUE(restarted.favourites.Contains("Bravo"));
    EXPECT_FALSE(restarted.favourites.Contains("Alpha"));

    // A folder where the file belongs cannot be replaced: the mark stays as it was.
    std::filesystem::remove("dat/favourites.txt");
    // The inner folder makes favourites.txt a directory that is not empty, so putting a file in
    // its place fails.
    std::filesystem::create_directories("dat/favourites.txt/inside");
    EXPECT_FALSE(restarted.favourites.Toggle("Alpha", problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(restarted.favourites.Contains("Alpha"));
    // Bravo goes as well: a load replaces the marks in memory instead of adding to them.
    restarted.LoadSongList();
    EXPECT_TRUE(restarted.favourites.Empty()) << "a folder in the file's place reads as no favourites";
}

TEST_F(SongLibrary, ThePackFileIsReadBesideInfoTxtAndChangesNothingElse) {
    AddInfo("Alpha", Info("Alpha"));
    AddInfo("Bravo", Info("Bravo"));
    data.LoadSongList();
    const std::vector<SongInfo> without = data.songs;
    EXPECT_EQ(data.packs, (std::vector<std::string>{"", ""}));

    folder.WriteFile("dat/music/Alpha/Alpha/pack.txt", "Night Drive Pack\n");
    data.LoadSongList();
    ASSERT_EQ(data.songs.size(), without.size());
    for (std::size_t i = 0; i < without.size(); ++i) {
        // Compares raw bytes, which also covers what lies behind the end of each text.
        EXPECT_EQ(std::memcmp(&data.songs[i], &without[i], sizeof(SongInfo)), 0) << "song " << i;
    }
    EXPECT_EQ(data.packs, (std::vector<std::string>{"Night Drive Pack", ""}));
    EXPECT_TRUE(backend->MessageBoxes().empty());
}

// The name ends at the first line break, control bytes such as tab and 0x7f are dropped, and only
// trailing spaces are removed. The limit is 63 bytes: 60 + 3 just fits and the b is cut, while 62
// + 3 = 65 does not, and the star then goes whole so that no part of a character stays.
TEST(SongPackTest, ANameIsOneLineOfPrintableTextCutAtACharacter) {
    const std::string star = "\xE6\x98\x9F"; // three bytes
    const struct {
        std::string written;
        std::string read;
    } table[] = {
        {"Pack\r\nsecond line", "Pack"},
        {"Tab\there\x7f", "Tabhere"},
        {"  spaced  ", "  spaced"},
        {std::string(62, 'a') + star, std::string(62, 'a')},
        {std::string(60, 'a') + star + "b", std::string(60, 'a') + star},
        {"", ""},
    };
    for (const auto& row : table) {
        EXPECT_EQ(CleanPackName(row.written), row.read) << row.written;
    }
}

} // namespace
